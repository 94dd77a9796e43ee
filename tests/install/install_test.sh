# cmake --install into a fresh prefix gives torb, torb-preview and a manual
# page for each; the installed torb runs from anywhere and keeps its book in
# the data directory it is given.
#   install_test.sh BUILD_DIR
set -u
build="$1"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/torb-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$prefix/install.log")"
for f in bin/torb bin/torb-preview lib/torb/torb-draw.so share/man/man1/torb.1 \
  share/man/man1/torb-preview.1; do
  [ -f "$prefix/$f" ] || fail "$f was not installed"
done
[ -x "$prefix/bin/torb" ] || fail "bin/torb is not executable"
grep -q '^\.TH TORB 1' "$prefix/share/man/man1/torb.1" || fail "torb.1 is no manual page"
grep -q '^\.TH TORB\\-PREVIEW 1' "$prefix/share/man/man1/torb-preview.1" ||
  fail "torb-preview.1 is no manual page"
for word in import export envelopes TORB_DATA_DIR TORB_LPT1 ENV.DAT; do
  grep -q -- "$word" "$prefix/share/man/man1/torb.1" || fail "torb.1 does not mention $word"
done
if command -v groff >/dev/null 2>&1; then
  groff -man -Tutf8 -ww -z "$prefix/share/man/man1/torb.1" 2>"$prefix/groff.err"
  [ -s "$prefix/groff.err" ] && fail "groff warns: $(cat "$prefix/groff.err")"
fi
[ "$("$prefix/bin/torb" --version)" = "torb 0.1.0" ] || fail "the installed torb gives no version"
mkdir "$prefix/book" "$prefix/elsewhere"
printf 'Display Name,Home Address,Home City,Home State,Home ZipCode\r\nAnn Ray,1 Main St,Denver,CO,80202\r\n' \
  >"$prefix/in.csv"
(cd "$prefix/elsewhere" && TORB_DATA_DIR="$prefix/book" "$prefix/bin/torb" import "$prefix/in.csv" 2>/dev/null) ||
  fail "the installed torb did not import"
[ "$(wc -c <"$prefix/book/ENV.DAT")" = 450 ] || fail "the book is not in the data directory"
[ -e "$prefix/elsewhere/ENV.DAT" ] && fail "a book was made in the current directory"
"$prefix/bin/torb-preview" 2>&1 | grep -q "usage: torb-preview" || fail "torb-preview does not run"
# The installed torb finds its drawing module in lib/torb: an envelope to a
# pdf: port comes out as a PDF.
(cd "$prefix/elsewhere" && TORB_DATA_DIR="$prefix/book" TORB_LPT1="pdf:$prefix/out.pdf" \
  "$prefix/bin/torb" envelopes --all </dev/null >/dev/null 2>&1) ||
  fail "the installed torb did not print the envelope"
[ "$(head -c 5 "$prefix/out.pdf" 2>/dev/null)" = "%PDF-" ] ||
  fail "the installed torb drew no PDF (is lib/torb/torb-draw.so found?)"
echo PASS

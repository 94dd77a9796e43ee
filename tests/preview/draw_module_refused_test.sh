# torb draws pdf: pages through torb-draw.so beside it. A module of another
# build is refused with a message, the envelope is not printed and torb
# exits as for any printer that does not take a job, without crashing; the
# module of its own build beside the same copy of torb draws the PDF.
#   draw_module_refused_test.sh TORB OWN-MODULE OTHER-BUILD-MODULE
set -u
torb="$1"
own="$2"
other="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/torb-draw-module.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

mkdir "$work/bin" "$work/book"
cp "$torb" "$work/bin/torb"
: >"$work/empty"
printf 'Display Name,Home Address,Home City,Home State,Home ZipCode\r\nAnn Ray,1 Main St,Denver,CO,80202\r\n' \
  >"$work/in.csv"
TORB_DATA_DIR="$work/book" "$work/bin/torb" import "$work/in.csv" <"$work/empty" >"$work/import.out" 2>&1 ||
  fail "the book was not made: $(cat "$work/import.out")"

# One envelope to a pdf: port with MODULE beside torb; sets status and err.
print_with() {  # MODULE
  cp "$1" "$work/bin/torb-draw.so"
  rm -f "$work/out.pdf"
  status=0
  (cd "$work" && TORB_DATA_DIR="$work/book" TORB_LPT1="pdf:$work/out.pdf" \
    timeout 20 "$work/bin/torb" envelopes --all <"$work/empty" >"$work/out" 2>"$work/err") || status=$?
  err="$(cat "$work/err")"
}

print_with "$other"
[ "$status" = 1 ] || fail "with a module of another build: exit status $status (1 wanted), stderr: $err"
[[ "$err" == *"torb envelopes: torb-draw.so is of another build of torb: install the two together."* ]] ||
  fail "with a module of another build, no word of it: $err"
[[ "$err" == *"torb envelopes: the printer did not take the job; 0 of 1 printed"* ]] ||
  fail "with a module of another build, the summary: $err"
[ -e "$work/out.pdf" ] && fail "with a module of another build, out.pdf was written"

print_with "$own"
[ "$status" = 0 ] || fail "with its own module: exit status $status, stderr: $err"
[ "$(head -c 5 "$work/out.pdf" 2>/dev/null)" = "%PDF-" ] || fail "with its own module, no PDF: $err"

((failures == 0)) && echo PASS
exit $((failures > 0))

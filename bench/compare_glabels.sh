#!/usr/bin/env bash
# torb against gLabels on the same addresses: installs glabels and xvfb when
# they are missing, builds torb and torb_pdf_jobs_bench, makes a book of N
# addresses (a CSV for glabels-3-batch, the same rows imported into a torb
# book) and a .glabels document of a #10 envelope like torb's (the return
# address, the addressee, its POSTNET bar code), then times, alternately,
# `torb envelopes --all` to a pdf: port (type 10, one job) and
# `xvfb-run -a glabels-3-batch` merging the CSV into one PDF, and prints
# the medians side by side with the ratio and torb's goal (at least ten
# times faster). Last, torb's pdf: port over runs of one-envelope jobs as
# the full-screen program prints them (bench/pdf_jobs_bench.cpp).
#
#   bench/compare_glabels.sh [--addresses N] [--runs R]
#
# BUILD (default build beside the sources) is the build directory.
# Reports, asserts nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$here/build}"
addresses=200
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --addresses) addresses="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) echo "usage: $0 [--addresses N] [--runs R]" >&2; exit 2 ;;
  esac
done
if [ "$addresses" -lt 1 ] || [ "$addresses" -gt 200 ]; then
  echo "$0: a torb book holds 1 to 200 addresses" >&2
  exit 2
fi

missing=()
command -v glabels-3-batch >/dev/null 2>&1 || missing+=(glabels glabels-data)
command -v xvfb-run >/dev/null 2>&1 || missing+=(xvfb xauth)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing: sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # The package lists may be stale or absent: read them afresh when the
  # install fails.
  if ! apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

"$here/scripts/install-deps.sh" test
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target torb torb_pdf_jobs_bench >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/torb-glabels.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/book"

# The addresses: a name, a street, a city, a state and a ZIP+4 each.
first=(ANN BOB CY DI ED FAY GUS HAL IVY JO)
last=(LEE HILL YOUNG PARK STONE WOOD KING FORD CROSS BELL)
{
  echo "Name,Street,City,State,ZIP"
  for ((i = 0; i < addresses; i++)); do
    echo "${first[i % 10]} ${last[(i / 10) % 10]} $i,$((100 + i)) MAIN ST,DENVER,CO,80202$((1000 + i))"
  done
} >"$work/addresses.csv"
# The same rows in torb's own CSV columns, imported into its book.
{
  printf 'Name,Street 1,Street 2,City,State,ZIP,Attention,Phone,Comments 1,Comments 2,'
  printf 'Return Address,Return Name,Return Street 1,Return Street 2,Return City,Return State,'
  printf 'Return ZIP,Return Attention\r\n'
  tail -n +2 "$work/addresses.csv" | while IFS=, read -r name street city state zip; do
    printf '%s,%s,,%s,%s,%s,,,,,XX,ENVELOPE WORKS,77 MILL RD,,BOULDER,CO,80302,\r\n' \
      "$name" "$street" "$city" "$state" "$zip"
  done
} >"$work/book/torb.csv"
printf '10\r\n1\r\n' >"$work/book/PRNT.SET"  # HP LaserJet II/III on LPT1, #10 envelopes
"$build/torb" --data-dir "$work/book" import "$work/book/torb.csv" >"$work/import.log" 2>&1 ||
  { cat "$work/import.log" >&2; exit 1; }

# The #10 envelope for gLabels: a label the size of the envelope, long side
# across, one to a sheet; the return address at the top left, the addressee
# in the middle, its bar code under it.
affine='a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"'
span='font_family="DejaVu Sans Mono" font_size="12" font_weight="Regular" font_italic="False" color="0x000000ff" line_spacing="1"'
cat >"$work/envelope.glabels" <<GLABELS
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="torb" part="10" size="Other" width="9.5in" height="4.125in" description="#10 envelope">
    <Meta category="mail"/>
    <Label-rectangle id="0" width="9.5in" height="4.125in" round="0in" x_waste="0in" y_waste="0in">
      <Layout nx="1" ny="1" x0="0in" y0="0in" dx="9.5in" dy="4.125in"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="0.35in" y="0.4in" w="3.5in" h="0.8in" justify="Left" valign="Top" auto_shrink="False" $affine>
      <Span $span>ENVELOPE WORKS<NL/>77 MILL RD<NL/>BOULDER, CO  80302</Span>
    </Object-text>
    <Object-text x="4in" y="1.8in" w="5in" h="0.8in" justify="Left" valign="Top" auto_shrink="False" $affine>
      <Span $span><Field name="Name"/><NL/><Field name="Street"/><NL/><Field name="City"/>, <Field name="State"/>  <Field name="ZIP"/></Span>
    </Object-text>
    <Object-barcode x="4in" y="3.3in" w="3in" h="0.2in" style="POSTNET" backend="built-in" text="False" checksum="True" color="0x000000ff" field="ZIP" $affine/>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="$work/addresses.csv"/>
</Glabels-document>
GLABELS
: >"$work/no-input"

now() { date +%s.%N; }
run_torb() {
  local start
  start=$(now)
  (cd "$work" && TORB_LPT1="pdf:$work/torb.pdf" "$build/torb" --data-dir "$work/book" \
    envelopes --all <"$work/no-input" >"$work/torb.log" 2>&1) || { cat "$work/torb.log" >&2; exit 1; }
  awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.4f\n", b - a }'
}
run_glabels() {
  local start
  start=$(now)
  (cd "$work" && xvfb-run -a glabels-3-batch -o "$work/glabels.pdf" "$work/envelope.glabels" \
    >"$work/glabels.log" 2>&1) || { cat "$work/glabels.log" >&2; exit 1; }
  awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.4f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/torb.times"
: >"$work/glabels.times"
for ((r = 1; r <= runs; r++)); do
  run_torb >>"$work/torb.times"
  run_glabels >>"$work/glabels.times"
done
pages() {
  if command -v pdfinfo >/dev/null 2>&1; then
    pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'
  else
    echo "?"
  fi
}
torb_median=$(median <"$work/torb.times")
glabels_median=$(median <"$work/glabels.times")
echo "$addresses envelopes to one PDF, median of $runs runs each (wall time):"
printf '  torb envelopes --all (pdf:, type 10)   %8.3f s  %s pages\n' "$torb_median" "$(pages "$work/torb.pdf")"
printf '  xvfb-run glabels-3-batch               %8.3f s  %s pages\n' "$glabels_median" "$(pages "$work/glabels.pdf")"
awk -v t="$torb_median" -v g="$glabels_median" 'BEGIN {
  printf "  torb is %.1f times faster (goal: at least 10)\n", g / t }'
echo
echo "torb's pdf: port over runs of one-envelope jobs (the full-screen program's F2):"
"$build/bench/torb_pdf_jobs_bench" 25 "$addresses"

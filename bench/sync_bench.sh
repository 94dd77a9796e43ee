#!/usr/bin/env bash
# torb sync against a real radicale on loopback (tests/sync/radicale.sh):
# an address book of 1,000 cards and a book of 200 records imported from
# 200 of them. Prints the wall time of the first sync (the 200 linked,
# the 800 others reported as not stored), of a repeat with nothing
# changed, and of one with 10 records changed in the book and 10 cards
# changed on the server; the median of RUNS runs, each on a fresh address
# book. Asserts nothing.
#
#   bench/sync_bench.sh [--runs N] [--torb PATH]
#
# BUILD (default build beside the sources) is the build directory; torb is
# built there unless --torb names one.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$here/build}"
runs=3
torb=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --torb) torb="$2"; shift 2 ;;
    *) echo "usage: bench/sync_bench.sh [--runs N] [--torb PATH]" >&2; exit 2 ;;
  esac
done
if ! command -v radicale >/dev/null; then
  echo "radicale is missing: scripts/install-deps.sh test" >&2
  exit 1
fi
if [ -z "$torb" ]; then
  cmake -S "$here" -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target torb >/dev/null
  torb="$build/torb"
fi

# shellcheck source=../tests/sync/radicale.sh
. "$here/tests/sync/radicale.sh"
unset TORB_DATA_DIR TORB_CA_FILE
export TORB_CARDDAV_PASSWORD=secret
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
radicale_start
radicale_user alice secret

# Cards FROM..TO-1 into FILE: "Person NNNN" of Springfield, street TAG.
cards() {
  python3 - "$@" <<'PY'
import sys
first, last, tag, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
with open(out, "w", newline="") as f:
    for i in range(first, last):
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:person-%04d\r\nFN:Person %04d\r\n"
                "N:%04d;Person;;;\r\nADR;TYPE=home:;;%d %s St;Springfield;IL;62701;USA\r\n"
                "END:VCARD\r\n" % (i, i, i, i + 1, tag))
PY
}
# Street 1 of the first N active records of the book in DIR changed.
change_records() {
  python3 - "$1/ENV.DAT" "$2" <<'PY'
import sys
path, n = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
for k, at in enumerate(range(0, len(data) - 449, 450)):
    if k >= n:
        break
    data[at + 31:at + 62] = ("%d Torb Way" % (k + 1)).ljust(31).encode("ascii")
open(path, "wb").write(data)
PY
}
now() { date +%s.%N; }
# Runs torb sync in DIR, its wall time in seconds on stdout.
timed_sync() {
  local dir="$1" start end
  shift
  start="$(now)"
  "$torb" --data-dir "$dir" sync "$@" 2>"$tmp/out" || {
    echo "torb sync failed:" >&2
    tail -3 "$tmp/out" >&2
    exit 1
  }
  end="$(now)"
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] }'; }

cards 0 1000 Main "$tmp/all.vcf"
cards 0 200 Main "$tmp/own.vcf"
: >"$tmp/first" && : >"$tmp/repeat" && : >"$tmp/changed"
for run in $(seq "$runs"); do
  book="/alice/bench$run/"
  radicale_mkbook alice secret "$book"
  radicale_put_book alice secret "$book" "$tmp/all.vcf"
  dir="$tmp/book$run"
  mkdir "$dir"
  "$torb" --data-dir "$dir" import "$tmp/own.vcf" 2>/dev/null
  timed_sync "$dir" "$RADICALE_URL$book" --user alice >>"$tmp/first"
  timed_sync "$dir" >>"$tmp/repeat"
  # 10 records changed in torb (persons 0..9 by record order), 10 other
  # linked cards changed on the server.
  change_records "$dir" 10
  for i in $(seq 100 109); do
    cards "$i" "$((i + 1))" Server "$tmp/one.vcf"
    radicale_put alice secret "${book}person-$(printf %04d "$i").vcf" "$tmp/one.vcf"
  done
  timed_sync "$dir" >>"$tmp/changed"
  if [ "$run" = 1 ]; then
    echo "last run's summary: $(tail -1 "$tmp/out")"
  fi
done

echo "torb sync, radicale on loopback, 1,000 cards, a book of 200 (median of $runs runs)"
printf '  %-44s %6s s\n' "first sync (200 linked, 800 not stored)" "$(median <"$tmp/first")"
printf '  %-44s %6s s\n' "repeat, nothing changed" "$(median <"$tmp/repeat")"
printf '  %-44s %6s s\n' "10 changed in torb, 10 on the server" "$(median <"$tmp/changed")"

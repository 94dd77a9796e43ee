#!/bin/bash
# torb letters print through a real CUPS scheduler (private_cupsd.sh): one
# letter for three addresses is one job: on a raw cups: queue the bytes a
# file: port gets, on a cups+pdf: queue one PDF of three letter pages, each
# merged for its own addressee.
# Exit 0 passed, 1 failed, 77 skipped (no scheduler could be started here).
set -u

torb=$1
skip=77
. "$(dirname "${BASH_SOURCE[0]}")/private_cupsd.sh"
require_private_cupsd
if [ "$(command -v pdfinfo pdftotext | wc -l)" != 2 ]; then
  echo "FAILED: pdfinfo and pdftotext (poppler-utils, scripts/install-deps.sh) are missing"
  exit 1
fi

trap stop_private_cupsd EXIT
make_private_cupsd
start_private_cupsd
CUPSD_DIR=$dir
CUPSD_OUT="$dir/out"
CUPSD_QUEUE=torbletters
if ! lpadmin -p "$CUPSD_QUEUE" -v "capture:$CUPSD_OUT" -E -o printer-error-policy=abort-job; then
  echo "FAILED: could not create the raw queue"
  [ -e "$dir/log/error_log" ] && cat "$dir/log/error_log"
  exit 1
fi

cupsd_jobs() {
  ls "$CUPSD_OUT" | grep -E '^job-[0-9]+\.bin$' | sort -t- -k2 -n | sed "s|^|$CUPSD_OUT/|"
}
cupsd_wait_idle() {
  local _
  for _ in $(seq 1 200); do
    [ -z "$(lpstat -o 2>"$dir/lpstat.err")" ] && return 0
    sleep 0.05
  done
  return 1
}

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

book="$CUPSD_DIR/book"
mkdir -p "$book"
printf '10\r\n1\r\n' >"$book/PRNT.SET" # HP LaserJet II/III on LPT1
names=("Ann Lee" "Bob Hill" "Cy Young")
for i in 0 1 2; do
  printf '%s\r\n' BEGIN:VCARD VERSION:3.0 "FN:${names[$i]}" "ADR:;;$((i + 1)) Main St;Denver;CO;80202;" \
    END:VCARD
done >"$book/three.vcf"
"$torb" --data-dir "$book" import "$book/three.vcf" >"$CUPSD_DIR/import.log" 2>&1 ||
  { echo "FAILED: import: $(cat "$CUPSD_DIR/import.log")"; exit 1; }
# The letter XMAS as ENVLTR.DAT holds it: name (8), number (3), 68 lines of 80.
{
  printf '%-8s%-3s' XMAS 1
  for line in "Dear ^TO_NAME^," "" "Warm wishes to ^TO_STREET1^, ^TO_CITY^, for the holidays." \
    "" "Yours,"; do
    printf '%-80s' "$line"
  done
  for _ in $(seq 6 68); do printf '%-80s' ""; done
} >"$book/ENVLTR.DAT"
: >"$CUPSD_DIR/no-input"

# Runs torb letters print XMAS --all on the port $1.
letters() {
  TORB_LPT1="$1" "$torb" --data-dir "$book" letters print XMAS --all <"$CUPSD_DIR/no-input" \
    >"$CUPSD_DIR/run.out" 2>"$CUPSD_DIR/run.err" ||
    fail "torb letters print on $1: $(cat "$CUPSD_DIR/run.err")"
  grep -q "torb letters print: 3 of 3 printed" "$CUPSD_DIR/run.err" ||
    fail "no summary on $1: $(cat "$CUPSD_DIR/run.err")"
}

captured() {
  cupsd_wait_idle || fail "jobs still waiting: $(lpstat -o)"
  cupsd_jobs
}

echo "== cups:$CUPSD_QUEUE"
letters "file:$CUPSD_DIR/three.prn"
letters "cups:$CUPSD_QUEUE"
jobs=$(captured)
[ "$(wc -l <<<"$jobs")" = 1 ] && [ -n "$jobs" ] || fail "raw: one job expected, got: $jobs"
job=$(head -n 1 <<<"$jobs")
[ -s "$CUPSD_DIR/three.prn" ] || fail "the file: port got nothing"
cmp -s "$CUPSD_DIR/three.prn" "$job" ||
  fail "the raw job ($(wc -c <"$job") bytes) is not the file: port's three letters ($(wc -c <"$CUPSD_DIR/three.prn") bytes)"
[ "$(tr -cd '\f' <"$job" | wc -c)" = 3 ] || fail "the raw job does not hold three form feeds"

echo "== cups+pdf:$CUPSD_QUEUE"
rm -f "$CUPSD_OUT"/*
letters "cups+pdf:$CUPSD_QUEUE"
jobs=$(captured)
[ "$(wc -l <<<"$jobs")" = 1 ] && [ -n "$jobs" ] || fail "pdf: one job expected, got: $jobs"
job=$(head -n 1 <<<"$jobs")
[ "$(cat "${job%.bin}.type")" = application/pdf ] || fail "not a PDF job: $(cat "${job%.bin}.type")"
pdfinfo "$job" | grep -q "^Pages: *3$" || fail "not three pages: $(pdfinfo "$job")"
pdfinfo "$job" | grep -q "^Page size: *612 x 792 pts" || fail "$(pdfinfo "$job")"
for page in 1 2 3; do
  text=$(pdftotext -f "$page" -l "$page" "$job" - | tr -s ' \n' '  ')
  [[ "$text" == *"Dear ${names[$((page - 1))]},"* ]] || fail "page $page: $text"
  [[ "$text" == *"Warm wishes to $page Main St, Denver,"* ]] || fail "page $page: $text"
done

[ "$failures" = 0 ] || exit 1
echo "PASSED"
exit 0

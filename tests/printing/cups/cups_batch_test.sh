#!/bin/bash
# torb envelopes through a real CUPS scheduler (private_cupsd.sh): a run of
# five envelopes is one job, on a raw cups: queue the bytes of the five
# envelopes one after the other, exactly as a file: port gets them; on a
# cups+pdf: queue one PDF of five pages on the envelope's paper.
# Exit 0 passed, 1 failed, 77 skipped (no scheduler could be started here).
set -u

torb=$1
skip=77
. "$(dirname "${BASH_SOURCE[0]}")/private_cupsd.sh"
require_private_cupsd
if ! command -v pdfinfo >/dev/null || ! command -v pdftotext >/dev/null; then
  echo "FAILED: pdfinfo and pdftotext (poppler-utils, scripts/install-deps.sh) are missing"
  exit 1
fi

trap stop_private_cupsd EXIT
make_private_cupsd
start_private_cupsd
CUPSD_DIR=$dir
CUPSD_OUT="$dir/out"
CUPSD_QUEUE=torbtest
if ! lpadmin -p "$CUPSD_QUEUE" -v "capture:$CUPSD_OUT" -E -o printer-error-policy=abort-job; then
  echo "FAILED: could not create the raw queue"
  cat "$dir/log/error_log" 2>/dev/null
  exit 1
fi

# The captured jobs' files, in job order, one a line.
cupsd_jobs() {
  ls "$CUPSD_OUT" | grep -E '^job-[0-9]+\.bin$' | sort -t- -k2 -n | sed "s|^|$CUPSD_OUT/|"
}

# Waits until no job is left on the scheduler (each one captured or
# given up); false after about 10 seconds.
cupsd_wait_idle() {
  local _
  for _ in $(seq 1 200); do
    [ -z "$(lpstat -o 2>/dev/null)" ] && return 0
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
printf '10\r\n1\r\n' >"$book/PRNT.SET"  # HP LaserJet II/III on LPT1
names=("Ann Lee" "Bob Hill" "Cy Young" "Di Park" "Ed Stone")
for i in 0 1 2 3 4; do
  printf '%s\r\n' BEGIN:VCARD VERSION:3.0 "FN:${names[$i]}" "ADR:;;$((i + 1)) Main St;Denver;CO;80202;" \
    END:VCARD
done >"$book/five.vcf"
"$torb" --data-dir "$book" import "$book/five.vcf" >"$CUPSD_DIR/import.log" 2>&1 ||
  { echo "FAILED: import: $(cat "$CUPSD_DIR/import.log")"; exit 1; }
: >"$CUPSD_DIR/no-input"

# Runs torb envelopes --all on the port $1.
envelopes() {
  TORB_LPT1="$1" "$torb" --data-dir "$book" envelopes --all <"$CUPSD_DIR/no-input" \
    >"$CUPSD_DIR/run.out" 2>"$CUPSD_DIR/run.err" ||
    fail "torb envelopes on $1: $(cat "$CUPSD_DIR/run.err")"
  grep -q "torb envelopes: 5 of 5 printed" "$CUPSD_DIR/run.err" ||
    fail "no summary on $1: $(cat "$CUPSD_DIR/run.err")"
}

# Waits for the run's jobs to be captured; prints their files.
captured() {
  cupsd_wait_idle || fail "jobs still waiting: $(lpstat -o)"
  cupsd_jobs
}

echo "== cups:$CUPSD_QUEUE"
envelopes "file:$CUPSD_DIR/five.prn"
envelopes "cups:$CUPSD_QUEUE"
jobs=$(captured)
[ "$(wc -l <<<"$jobs")" = 1 ] && [ -n "$jobs" ] || fail "raw: one job expected, got: $jobs"
job=$(head -n 1 <<<"$jobs")
[ -s "$CUPSD_DIR/five.prn" ] || fail "the file: port got nothing"
cmp -s "$CUPSD_DIR/five.prn" "$job" ||
  fail "the raw job ($(wc -c <"$job") bytes) is not the file: port's five envelopes ($(wc -c <"$CUPSD_DIR/five.prn") bytes)"

echo "== cups+pdf:$CUPSD_QUEUE"
rm -f "$CUPSD_OUT"/*
envelopes "cups+pdf:$CUPSD_QUEUE"
jobs=$(captured)
[ "$(wc -l <<<"$jobs")" = 1 ] && [ -n "$jobs" ] || fail "pdf: one job expected, got: $jobs"
job=$(head -n 1 <<<"$jobs")
[ "$(cat "${job%.bin}.type")" = application/pdf ] || fail "not a PDF job: $(cat "${job%.bin}.type")"
grep -q "media=na_number-10_4.125x9.5in" "${job%.bin}.options" ||
  fail "options $(cat "${job%.bin}.options")"
pdfinfo "$job" | grep -q "^Pages: *5$" || fail "not five pages: $(pdfinfo "$job")"
pdfinfo "$job" | grep -q "^Page size: *684 x 297 pts" || fail "$(pdfinfo "$job")"
for page in 1 2 3 4 5; do
  pdftotext -f "$page" -l "$page" "$job" - | grep -q "$page Main St" ||
    fail "page $page: $(pdftotext -f "$page" -l "$page" "$job" -)"
done

[ "$failures" = 0 ] || exit 1
echo "PASSED"
exit 0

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
. "$(dirname "${BASH_SOURCE[0]}")/capture_queue.sh"
require_pdf_tools
start_capture_queue torbtest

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

echo "== cups:$CUPSD_QUEUE"
envelopes "file:$CUPSD_DIR/five.prn"
envelopes "cups:$CUPSD_QUEUE"
the_one_job raw
expect_raw_job_as "$job" "$CUPSD_DIR/five.prn" "five envelopes"

echo "== cups+pdf:$CUPSD_QUEUE"
rm -f "$CUPSD_OUT"/*
envelopes "cups+pdf:$CUPSD_QUEUE"
the_one_job pdf
expect_pdf_job "$job" 5 "684 x 297"
grep -q "media=na_number-10_4.125x9.5in" "${job%.bin}.options" ||
  fail "options $(cat "${job%.bin}.options")"
for page in 1 2 3 4 5; do
  pdftotext -f "$page" -l "$page" "$job" - | grep -q "$page Main St" ||
    fail "page $page: $(pdftotext -f "$page" -l "$page" "$job" -)"
done

finish_capture_test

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
. "$(dirname "${BASH_SOURCE[0]}")/capture_queue.sh"
require_pdf_tools
start_capture_queue torbletters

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

echo "== cups:$CUPSD_QUEUE"
letters "file:$CUPSD_DIR/three.prn"
letters "cups:$CUPSD_QUEUE"
the_one_job raw
expect_raw_job_as "$job" "$CUPSD_DIR/three.prn" "three letters"
[ "$(tr -cd '\f' <"$job" | wc -c)" = 3 ] || fail "the raw job does not hold three form feeds"

echo "== cups+pdf:$CUPSD_QUEUE"
rm -f "$CUPSD_OUT"/*
letters "cups+pdf:$CUPSD_QUEUE"
the_one_job pdf
expect_pdf_job "$job" 3 "612 x 792"
for page in 1 2 3; do
  text=$(pdftotext -f "$page" -l "$page" "$job" - | tr -s ' \n' '  ')
  [[ "$text" == *"Dear ${names[$((page - 1))]},"* ]] || fail "page $page: $text"
  [[ "$text" == *"Warm wishes to $page Main St, Denver,"* ]] || fail "page $page: $text"
done

finish_capture_test

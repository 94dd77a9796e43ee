#!/bin/bash
# Prints an envelope through a real CUPS scheduler: a private cupsd in a
# temporary directory, a raw queue whose backend captures each job into a
# file, then the same queue stopped, refusing jobs, and missing; the same
# for a cups+pdf: port, whose envelope arrives as a drawn PDF.
# Exit 0 passed, 1 failed, 77 skipped (no scheduler could be started here).
set -u

driver=$1
torb=$2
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

queue=torbtest
if ! lpadmin -p "$queue" -v "capture:$dir/out" -E -o printer-error-policy=abort-job; then
  echo "FAILED: could not create the raw queue"
  cat "$dir/log/error_log" 2>/dev/null
  exit 1
fi

export TORB_CUPS_QUEUE=$queue
export TORB_CUPS_OUT="$dir/out"

# Runs one driver test; it must run exactly that test and pass.
run() {
  echo "== $1"
  local log
  log=$("$driver" --gtest_filter="$2" 2>&1)
  local rc=$?
  echo "$log"
  if [ $rc -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test\.' <<<"$log"; then
    echo "FAILED: $1"
    cat "$dir/log/error_log" 2>/dev/null
    exit 1
  fi
}

run "an envelope through cups:$queue" 'CupsEnvelope.PrintsTheExactBytes'
rm -f "$dir"/out/*  # each envelope test expects an empty folder
TORB_CUPS_KIND=cups+pdf run "an envelope through cups+pdf:$queue" \
  'CupsEnvelope.DrawsTheEnvelopeAsOnePdfOnItsPaper'

# The program itself, which loads its drawing module only for the first
# page: an envelope from the command line through cups+pdf:.
echo "== torb envelopes through cups+pdf:$queue"
rm -f "$dir"/out/*
book="$dir/book"
mkdir -p "$book"
printf '10\r\n1\r\n' >"$book/PRNT.SET"  # HP LaserJet II/III on LPT1
printf '%s\r\n' BEGIN:VCARD VERSION:3.0 'FN:Ann Lee' 'ADR:;;1 Main St;Denver;CO;80202;' \
  END:VCARD >"$book/lee.vcf"
"$torb" --data-dir "$book" import "$book/lee.vcf" || { echo "FAILED: import"; exit 1; }
TORB_LPT1="cups+pdf:$queue" "$torb" --data-dir "$book" envelopes --all </dev/null ||
  { echo "FAILED: torb envelopes"; exit 1; }
job=
for _ in $(seq 1 200); do
  job=$(ls "$dir"/out/*.bin 2>/dev/null | head -n 1)
  [ -n "$job" ] && break
  sleep 0.05
done
[ -n "$job" ] || { echo "FAILED: no job arrived"; exit 1; }
[ "$(ls "$dir"/out/*.bin | wc -l)" = 1 ] || { echo "FAILED: more than one job"; exit 1; }
[ "$(cat "${job%.bin}.type")" = application/pdf ] || { echo "FAILED: not a PDF job"; exit 1; }
grep -q "media=na_number-10_4.125x9.5in" "${job%.bin}.options" ||
  { echo "FAILED: options $(cat "${job%.bin}.options")"; exit 1; }
pdfinfo "$job" | grep -q "^Page size: *684 x 297 pts" ||
  { echo "FAILED: $(pdfinfo "$job")"; exit 1; }
pdftotext "$job" - | grep -q "1 Main St" || { echo "FAILED: text $(pdftotext "$job" -)"; exit 1; }

# The queue not ready, for each kind of port.
for kind in cups cups+pdf; do
  export TORB_CUPS_KIND=$kind
  cupsdisable "$queue" || exit 1
  run "$kind: stopped queue" 'CupsEnvelope.NotReadyQueueBringsUpTheDialog'

  cupsenable "$queue" && cupsreject "$queue" || exit 1
  run "$kind: queue refusing jobs" 'CupsEnvelope.NotReadyQueueBringsUpTheDialog'

  TORB_CUPS_QUEUE=torbmissing run "$kind: missing queue" \
    'CupsEnvelope.NotReadyQueueBringsUpTheDialog'
  cupsaccept "$queue" || exit 1
done

echo "PASSED"
exit 0

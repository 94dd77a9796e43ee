# A private scheduler (private_cupsd.sh) with one queue that captures what
# it prints, for the tests of a run that must reach it as one job. Sourced
# after private_cupsd.sh; start_capture_queue NAME starts both and sets
# CUPSD_DIR (the scheduler's folder), CUPSD_OUT (where the queue's jobs
# land: job-N.bin, with .type and .options beside it) and CUPSD_QUEUE.
# A test counts its faults with fail and ends with finish_capture_test.

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Checks that pdfinfo and pdftotext are there, which the tests read PDF
# jobs with; exits 1 when not.
require_pdf_tools() {
  if ! command -v pdfinfo >/dev/null || ! command -v pdftotext >/dev/null; then
    echo "FAILED: pdfinfo and pdftotext (poppler-utils, scripts/install-deps.sh) are missing"
    exit 1
  fi
}

start_capture_queue() {  # NAME
  trap stop_private_cupsd EXIT
  make_private_cupsd
  start_private_cupsd
  CUPSD_DIR=$dir
  CUPSD_OUT="$dir/out"
  CUPSD_QUEUE=$1
  if ! lpadmin -p "$CUPSD_QUEUE" -v "capture:$CUPSD_OUT" -E -o printer-error-policy=abort-job; then
    echo "FAILED: could not create the raw queue"
    cat "$dir/log/error_log" 2>/dev/null
    exit 1
  fi
}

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

# Waits for the run's jobs to be captured and sets job to the file of the
# one job the run must have made (a fault, naming WHAT, when it made
# another number of jobs).
the_one_job() {  # WHAT
  cupsd_wait_idle || fail "jobs still waiting: $(lpstat -o)"
  local jobs
  jobs=$(cupsd_jobs)
  [ "$(wc -l <<<"$jobs")" = 1 ] && [ -n "$jobs" ] || fail "$1: one job expected, got: $jobs"
  job=$(head -n 1 <<<"$jobs")
}

# The raw job JOB holds exactly the bytes the file: port got in FILE.
expect_raw_job_as() {  # JOB FILE WHAT
  [ -s "$2" ] || fail "the file: port got nothing"
  cmp -s "$2" "$1" ||
    fail "the raw job ($(wc -c <"$1") bytes) is not the file: port's $3 ($(wc -c <"$2") bytes)"
}

# A PDF job of PAGES pages of SIZE ("612 x 792").
expect_pdf_job() {  # JOB PAGES SIZE
  [ "$(cat "${1%.bin}.type")" = application/pdf ] || fail "not a PDF job: $(cat "${1%.bin}.type")"
  pdfinfo "$1" | grep -q "^Pages: *$2$" || fail "not $2 pages: $(pdfinfo "$1")"
  pdfinfo "$1" | grep -q "^Page size: *$3 pts" || fail "$(pdfinfo "$1")"
}

finish_capture_test() {
  [ "$failures" = 0 ] || exit 1
  echo "PASSED"
  exit 0
}

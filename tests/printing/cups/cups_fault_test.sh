#!/bin/bash
# What goes wrong between torb and a print server, against a real one: a
# private cupsd with a raw queue that captures its jobs, and an IPP
# Everywhere printer (ippeveprinter, on loopback) that lists only #10 and
# DL envelopes, with two queues on it (`lpadmin -m everywhere`): one made
# while it listed #6 as well, one made after. Each case puts the server
# in its state (a LimitRequestBody, a proxy that cuts the upload, the
# queue stopped, the scheduler stopped with SIGSTOP), runs one test of
# the driver and the command line, and then checks what the server kept.
# Exit 0 passed, 1 failed, 77 skipped (no scheduler could be started here).
set -u

driver=$1
torb=$2
proxy=$3
skip=77

. "$(dirname "${BASH_SOURCE[0]}")/private_cupsd.sh"
require_private_cupsd
for tool in ippeveprinter ipptool dbus-daemon; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAILED: $tool is missing (cups-ipp-utils, dbus-daemon: scripts/install-deps.sh)"
    exit 1
  fi
done
if [ ! -x /usr/lib/cups/filter/pdftopdf ]; then
  echo "FAILED: pdftopdf is missing (cups-filters: scripts/install-deps.sh)"
  exit 1
fi

printer_pid=
bus_pid=
proxy_pid=
cleanup() {
  for p in "$proxy_pid" "$printer_pid" "$bus_pid"; do
    if [ -n "$p" ]; then
      kill -TERM "$p" 2>/dev/null
      wait "$p" 2>/dev/null
    fi
  done
  stop_private_cupsd
}
trap cleanup EXIT
make_private_cupsd
start_private_cupsd

fail() {
  echo "FAILED: $*"
  cat "$dir/log/error_log" 2>/dev/null
  exit 1
}

queue=torbtest
lpadmin -p "$queue" -v "capture:$dir/out" -E -o printer-error-policy=abort-job ||
  fail "could not create the raw queue"

export TORB_CUPS_QUEUE=$queue
export TORB_CUPS_OUT="$dir/out"
export TORB_CUPSD_PID=$cupsd_pid

# Runs one driver test; it must run exactly that test and pass.
run() {
  echo "== $1 ($SECONDS s)"
  local log
  log=$("$driver" --gtest_filter="$2" 2>&1)
  local rc=$?
  echo "$log"
  if [ $rc -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test\.' <<<"$log"; then
    fail "$1"
  fi
}

# The jobs the server has not finished on a queue, one a line.
open_jobs() { lpstat -o "$1" 2>/dev/null; }
# Every job the server has had on a queue, finished or not.
all_jobs() { lpstat -W all -o "$1" 2>/dev/null; }

# Waits (at most 10 s) for a job file in the capture folder.
await_capture() {
  for _ in $(seq 1 200); do
    ls "$dir"/out/*.bin >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

# No job may reach the capture folder or stay at the server.
expect_nothing_kept() {
  sleep 0.5
  ! ls "$dir"/out/*.bin >/dev/null 2>&1 || fail "$1: a job was printed"
  [ -z "$(open_jobs "$queue")" ] || fail "$1: a job was left at the server: $(open_jobs "$queue")"
}

# An address book with one address, printer type 10 on LPT1, envelope size
# $1, for the command line.
book="$dir/book"
make_book() {
  rm -rf "$book"
  mkdir -p "$book"
  printf '10\r\n1\r\n' >"$book/PRNT.SET"
  printf '%s\r\n' "$1" >"$book/TORB.CFG"
  printf '%s\r\n' BEGIN:VCARD VERSION:3.0 'FN:Ann Lee' 'ADR:;;1 Main St;Denver;CO;80202;' \
    END:VCARD >"$book/lee.vcf"
  "$torb" --data-dir "$book" import "$book/lee.vcf" >/dev/null || fail "import"
}

# torb envelopes --all through LPT1 = $1; it must end (within 120 s: the
# bound of every wait is far below), exit 1 and say $2.
expect_envelopes_fail() {
  echo "== torb envelopes through $1"
  local err rc
  err=$(TORB_LPT1="$1" timeout 120 "$torb" --data-dir "$book" envelopes --all </dev/null 2>&1)
  rc=$?
  echo "$err"
  [ $rc -eq 1 ] || fail "torb envelopes through $1 exited $rc, not 1"
  grep -qF -- "$2" <<<"$err" || fail "torb envelopes through $1 did not say: $2"
}

# -- A document refused after Create-Job: larger than LimitRequestBody.
write_cupsd_conf "LimitRequestBody 8192"
reload_private_cupsd || fail "the scheduler did not come back with LimitRequestBody"
run "a document refused after the job was created" \
  'CupsFaults.ADocumentRefusedAfterTheJobWasCreatedIsNotPrinted'
expect_nothing_kept "a refused document"
write_cupsd_conf ""
reload_private_cupsd || fail "the scheduler did not come back"

# -- The connection cut during the upload, by a proxy on loopback.
"$proxy" "$dir/cups.sock" 8192 >"$dir/proxy.port" &
proxy_pid=$!
for _ in $(seq 1 100); do
  [ -s "$dir/proxy.port" ] && break
  sleep 0.05
done
[ -s "$dir/proxy.port" ] || fail "the proxy did not start"
CUPS_SERVER="127.0.0.1:$(cat "$dir/proxy.port")" run "a job cut off during the upload" \
  'CupsFaults.AJobCutOffDuringTheUploadIsNotPrinted'
expect_nothing_kept "a job cut off"
kill -TERM "$proxy_pid"
wait "$proxy_pid" 2>/dev/null
proxy_pid=

# -- The upload stalled half-way, by the proxy, once: tried again, the job
# prints once, and the half-made one is cancelled.
"$proxy" "$dir/cups.sock" 8192 stall-once >"$dir/proxy.port" &
proxy_pid=$!
for _ in $(seq 1 100); do
  [ -s "$dir/proxy.port" ] && break
  sleep 0.05
done
[ -s "$dir/proxy.port" ] || fail "the proxy did not start"
CUPS_SERVER="127.0.0.1:$(cat "$dir/proxy.port")" run "a job the server stops taking" \
  'CupsFaults.AJobTheServerStopsTakingIsCancelledAndTriedAgain'
kill -TERM "$proxy_pid"
wait "$proxy_pid" 2>/dev/null
proxy_pid=
await_capture || fail "the job tried again did not print"
sleep 0.5
[ "$(ls "$dir"/out/*.bin | wc -l)" = 1 ] || fail "the job tried again printed more than once"
[ -z "$(open_jobs "$queue")" ] || fail "the half-made job was left: $(open_jobs "$queue")"
rm -f "$dir"/out/*

# -- A stopped queue: Esc sends the job, which waits for the queue.
cupsdisable "$queue" || fail "cupsdisable"
run "Esc on a stopped queue" 'CupsFaults.EscOnAStoppedQueueSendsTheJobForTheServerToHold'
sleep 0.5
! ls "$dir"/out/*.bin >/dev/null 2>&1 || fail "a stopped queue printed"
[ "$(open_jobs "$queue" | wc -l)" = 2 ] || fail "the server holds not the 2 jobs: $(all_jobs "$queue")"
cupsenable "$queue" || fail "cupsenable"
for _ in $(seq 1 200); do
  [ "$(ls "$dir"/out/*.bin 2>/dev/null | wc -l)" = 2 ] && break
  sleep 0.05
done
[ "$(ls "$dir"/out/*.bin 2>/dev/null | wc -l)" = 2 ] ||
  fail "the held jobs did not print once the queue was enabled"
grep -l "John Smith" "$dir"/out/*.bin >/dev/null || fail "the raw job is not the envelope"
grep -l "application/pdf" "$dir"/out/*.type >/dev/null || fail "the drawn job is no PDF"
rm -f "$dir"/out/*

# -- The scheduler stopped (SIGSTOP): before the envelope, and at its hand-over.
kill -STOP "$cupsd_pid"
run "a server that does not answer" 'CupsFaults.AServerThatDoesNotAnswerBringsUpTheDialog'
make_book 3
expect_envelopes_fail "cups:$queue" "The print server does not answer."
kill -CONT "$cupsd_pid"
run "a server that hangs at the hand-over" \
  'CupsFaults.AServerThatHangsAtTheHandOverBringsUpTheDialog'
expect_nothing_kept "a server that hung"

# -- The IPP Everywhere printer, on a private message bus (ippeveprinter
# needs one for its service announcements, which are turned off).
bus="$dir/bus"
dbus-daemon --session --nofork --address="unix:path=$bus" >"$dir/log/bus" 2>&1 &
bus_pid=$!
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$bus"
for _ in $(seq 1 100); do
  [ -S "$bus" ] && break
  sleep 0.05
done

# The printer's attributes: document formats and envelopes ($1: the PWG
# names, $2: their sizes in hundredths of a millimetre as "x y" pairs).
printer_conf() {
  local names=$1
  shift
  local sizes= cols= pair
  for pair in "$@"; do
    set -- $pair
    sizes+="${sizes:+,}{MEMBER integer x-dimension $1 MEMBER integer y-dimension $2}"
    cols+="${cols:+,}{MEMBER collection media-size {MEMBER integer x-dimension $1"
    cols+=" MEMBER integer y-dimension $2} MEMBER integer media-bottom-margin 0"
    cols+=" MEMBER integer media-left-margin 0 MEMBER integer media-right-margin 0"
    cols+=" MEMBER integer media-top-margin 0}"
  done
  cat <<CONF
ATTR mimeMediaType document-format-supported application/pdf
ATTR mimeMediaType document-format-default application/pdf
ATTR keyword media-supported $names
ATTR keyword media-default na_number-10_4.125x9.5in
ATTR keyword media-ready $names
ATTR integer media-bottom-margin-supported 0
ATTR integer media-left-margin-supported 0
ATTR integer media-right-margin-supported 0
ATTR integer media-top-margin-supported 0
ATTR collection media-size-supported $sizes
ATTR collection media-col-database $cols
CONF
}
printer_conf "na_number-10_4.125x9.5in,iso_dl_110x220mm,na_personal_3.625x6.5in" \
  "10477 24130" "11000 22000" "9208 16510" >"$dir/printer-old.conf"
printer_conf "na_number-10_4.125x9.5in,iso_dl_110x220mm" \
  "10477 24130" "11000 22000" >"$dir/printer.conf"
mkdir -p "$dir/printed"

# Starts ippeveprinter with the attributes of $1 on `printer_port`.
start_printer() {
  ippeveprinter -p "$printer_port" -n localhost -r off -k -d "$dir/printed" -a "$1" torbeve \
    >>"$dir/log/printer" 2>&1 &
  printer_pid=$!
  for _ in $(seq 1 100); do
    ipptool -tv "ipp://localhost:$printer_port/ipp/print" get-printer-attributes.test 2>&1 |
      grep -q "status-code = successful-ok" && return 0
    kill -0 "$printer_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
stop_printer() {
  kill -TERM "$printer_pid" 2>/dev/null
  wait "$printer_pid" 2>/dev/null
  printer_pid=
}
printer_port=
for try in 1 2 3 4 5; do
  candidate=$((20000 + (RANDOM % 20000)))
  printer_port=$candidate
  start_printer "$dir/printer-old.conf" && break
  stop_printer
  printer_port=
done
[ -n "$printer_port" ] || { cat "$dir/log/printer"; fail "ippeveprinter did not start"; }
uri="ipp://localhost:$printer_port/ipp/print"
lpadmin -p torbeveold -v "$uri" -m everywhere -E || fail "could not make the queue torbeveold"
stop_printer
restarted=
for _ in 1 2 3 4 5; do
  start_printer "$dir/printer.conf" && restarted=1 && break
  stop_printer
  sleep 1  # the port may still be held by the printer that went
done
[ -n "$restarted" ] || { cat "$dir/log/printer"; fail "ippeveprinter did not restart"; }
lpadmin -p torbeve -v "$uri" -m everywhere -E || fail "could not make the queue torbeve"
export TORB_CUPS_EVE=torbeve
export TORB_CUPS_EVE_OLD=torbeveold

run "a #6 the printer does not list" 'CupsFaults.AnEnvelopeThePrinterDoesNotListIsRefusedBeforeSending'
[ -z "$(all_jobs torbeve)" ] || fail "a job was made for the #6: $(all_jobs torbeve)"
make_book 1
expect_envelopes_fail "cups+pdf:torbeve" \
  "Queue torbeve does not offer the paper na_personal_3.625x6.5in."
[ -z "$(all_jobs torbeve)" ] || fail "the command line made a job for the #6"

run "a #6 the printer refuses" 'CupsFaults.AJobThePrinterRefusesIsReported'
expect_envelopes_fail "cups+pdf:torbeveold" \
  "The printer refused the job: Printer cannot print with supplied options."

run "a #10 the printer lists" 'CupsFaults.AnEnvelopeThePrinterListsPrints'
ls "$dir"/printed/*.pdf >/dev/null 2>&1 || fail "the printer got no PDF"

echo "PASSED"
exit 0

# A private CUPS scheduler for the batch test, for sourcing: a cupsd in a
# temporary directory of its own, listening on a socket there, with a raw
# queue whose backend captures each job into a file.
#
#   source capture_cupsd.sh
#   cupsd_start || exit $?   # 77: no scheduler can be started here
#   ... CUPS_SERVER is set; the queue is $CUPSD_QUEUE; job N arrives as
#   ... $CUPSD_OUT/job-N.bin, with job-N.options and job-N.type beside it
#   cupsd_jobs                # the captured jobs' files, in job order
# The scheduler is stopped and the directory removed when the script exits.

CUPSD_DIR=
CUPSD_PID=
CUPSD_QUEUE=torbtest
CUPSD_OUT=

cupsd_cleanup() {
  if [ -n "$CUPSD_PID" ]; then
    kill -TERM "$CUPSD_PID" 2>/dev/null
    wait "$CUPSD_PID" 2>/dev/null
  fi
  [ -n "$CUPSD_DIR" ] && rm -rf "$CUPSD_DIR"
  CUPSD_PID= CUPSD_DIR=
}

# Starts the scheduler and makes the queue. Returns 0, 77 when no scheduler
# can be started on this machine, 1 on a failure.
cupsd_start() {
  if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
    echo "SKIPPED: cupsd or lpadmin is not installed"
    return 77
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: a private cupsd needs root here"
    return 77
  fi
  CUPSD_DIR=$(mktemp -d /tmp/torb-cups.XXXXXX) || return 1
  trap cupsd_cleanup EXIT
  local dir=$CUPSD_DIR
  chmod 755 "$dir"
  CUPSD_OUT="$dir/out"
  mkdir -p "$dir"/bin/backend "$dir"/spool "$dir"/tmp "$dir"/cache "$dir"/state "$dir"/log \
    "$CUPSD_OUT"
  local d
  for d in cgi-bin daemon driver filter monitor notifier; do
    [ -e /usr/lib/cups/$d ] && ln -s /usr/lib/cups/$d "$dir/bin/$d"
  done
  cat >"$dir/bin/backend/capture" <<'BACKEND'
#!/bin/sh
# capture:DIR writes job N to DIR/job-N.bin, complete or not at all, and
# beside it the job's options (job-N.options) and document type (job-N.type).
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "torb test capture"'
  exit 0
fi
out=${DEVICE_URI#capture:}
file="$out/job-$1.bin"
printf '%s\n' "$5" >"$out/job-$1.options" || exit 1
printf '%s\n' "${CONTENT_TYPE:-}" >"$out/job-$1.type" || exit 1
if [ $# -ge 6 ]; then
  cat "$6" >"$file.part" || exit 1
else
  cat >"$file.part" || exit 1
fi
mv "$file.part" "$file"
exit 0
BACKEND
  chown root:root "$dir/bin/backend/capture"
  chmod 700 "$dir/bin/backend/capture"
  chmod 755 "$dir/bin/backend" "$dir/bin"
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
ServerBin $dir/bin
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
SystemGroup root
User lp
Group lp
CONF
  cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
Browsing No
WebInterface No
LogLevel warn
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
  CUPSD_PID=$!
  export CUPS_SERVER="$dir/cups.sock"
  local running= _
  for _ in $(seq 1 100); do
    if lpstat -r 2>/dev/null | grep -q "is running"; then
      running=1
      break
    fi
    kill -0 "$CUPSD_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$running" ]; then
    echo "SKIPPED: the private cupsd did not start"
    cat "$dir/log/error_log" 2>/dev/null
    return 77
  fi
  if ! lpadmin -p "$CUPSD_QUEUE" -v "capture:$CUPSD_OUT" -E -o printer-error-policy=abort-job; then
    echo "FAILED: could not create the raw queue"
    cat "$dir/log/error_log" 2>/dev/null
    return 1
  fi
  return 0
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

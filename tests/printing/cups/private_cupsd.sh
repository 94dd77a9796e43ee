# Sourced by the CUPS test scripts: a private cupsd in a temporary
# directory, on a socket of its own, with a capture backend that writes
# each job into a folder. Gives `dir` (the directory), `cupsd_pid` and
# exports CUPS_SERVER; `stop_private_cupsd` ends the scheduler (a stopped
# one is continued first) and removes the directory.
# `skip` must be set: the exit status for "skipped".

# Exits with `skip` when no private scheduler can be run here.
require_private_cupsd() {
  if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
    echo "SKIPPED: cupsd or lpadmin is not installed"
    exit "$skip"
  fi
  if [ "$(id -u)" != 0 ]; then
    echo "SKIPPED: a private cupsd needs root here"
    exit "$skip"
  fi
}

# Writes the configuration into a new temporary directory; `extra` lines
# (the first argument, may be empty) go into cupsd.conf.
make_private_cupsd() {
  dir=$(mktemp -d /tmp/torb-cups.XXXXXX) || exit 1
  chmod 755 "$dir"
  mkdir -p "$dir"/bin/backend "$dir"/spool "$dir"/tmp "$dir"/cache "$dir"/state "$dir"/log \
    "$dir"/out
  for d in cgi-bin daemon driver filter monitor notifier; do
    [ -e /usr/lib/cups/$d ] && ln -s /usr/lib/cups/$d "$dir/bin/$d"
  done
  # The IPP backend, for queues on an IPP printer.
  [ -e /usr/lib/cups/backend/ipp ] && ln -s /usr/lib/cups/backend/ipp "$dir/bin/backend/ipp"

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
  write_cupsd_conf ""
}

# cupsd.conf with `extra` lines (may be empty).
write_cupsd_conf() {
  cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
Browsing No
WebInterface No
LogLevel warn
$1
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
}

# Waits (at most 10 s) until the scheduler answers; false when it did not.
await_cupsd() {
  for _ in $(seq 1 100); do
    if lpstat -r 2>/dev/null | grep -q "is running"; then
      return 0
    fi
    if ! kill -0 "$cupsd_pid" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# Starts the scheduler; exits with `skip` when it does not come up.
start_private_cupsd() {
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
  cupsd_pid=$!
  export CUPS_SERVER="$dir/cups.sock"
  if ! await_cupsd; then
    echo "SKIPPED: the private cupsd did not start"
    cat "$dir/log/error_log" 2>/dev/null
    exit "$skip"
  fi
}

# Makes the scheduler read cupsd.conf again (after write_cupsd_conf).
reload_private_cupsd() {
  kill -HUP "$cupsd_pid" || return 1
  sleep 0.5
  await_cupsd
}

stop_private_cupsd() {
  if [ -n "${cupsd_pid:-}" ]; then
    kill -CONT "$cupsd_pid" 2>/dev/null
    kill -TERM "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
    cupsd_pid=
  fi
  [ -n "${dir:-}" ] && rm -rf "$dir"
}

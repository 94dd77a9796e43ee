# SIGKILL in the middle of a clean-up: F6 on a 200-record "ENV.DAT" and
# "Clean Letter File" on a 200-record "ENVLTR.DAT", each killed at 50
# different moments. After every kill the file holds either the old records
# or the cleaned ones, whole; a run to the end afterwards cleans it up.
#
# The moments: half of the kills come a set time after the key that starts
# the work (spread over one and a half times what the work takes here,
# measured first), the other half a set time after the new file appears
# beside the old one (spread over the time the copy takes). Runs only with
# TORB_LONG_TESTS=1 (./test.sh --long).
source "$(dirname "$0")/../e2e/harness.sh"
source "$(dirname "$0")/reliability.sh"
torb="$1"
if [ "${TORB_LONG_TESTS:-0}" != 1 ]; then
  echo "SKIP: the kill test runs with TORB_LONG_TESTS=1 (./test.sh --long)"
  exit 77
fi
KILLS="${TORB_KILLS:-50}"

# A sleep of fractions of a millisecond without starting a process: a read
# that times out on a pipe nobody writes to.
exec {rel_sleep_fd}<> <(:)
rel_sleep() {
  read -r -t "$1" -u "$rel_sleep_fd" _ || true
}

now_us() {
  local t="$EPOCHREALTIME"
  echo "${t/./}"
}

# True until SECONDS_LEFT seconds have passed since deadline_start.
deadline_start() { DEADLINE=$(($(now_us) + $1 * 1000000)); }
before_deadline() {
  local t="$EPOCHREALTIME"
  ((${t/./} < DEADLINE))
}

# Per case: the data file, the temporary one, the writers of the old and
# the cleaned file, the keys that lead up to the work and the key that
# starts it, and the text that shows the screen is ready for that key.
setup_case() {
  case "$1" in
    address)
      DATA=ENV.DAT TEMP=ENV.NEW
      write_old() { rel_write_book "$1" 200 3; }
      write_new() { rel_write_compacted_book "$1" 200 3; }
      lead_up() { :; }
      READY="PRINT ENVELOPE"
      START=F6
      ;;
    letters)
      DATA=ENVLTR.DAT TEMP=ENVLTR.NEW
      write_old() { rel_write_letters "$1" 200 3; }
      write_new() { rel_write_cleaned_letters "$1" 200 3; }
      lead_up() {
        e2e_keys F7
        e2e_wait_text "CORRESPONDENCE" || return 1
        e2e_wait_text "Create a letter" || return 1
        local d
        for d in 1 2 3 4; do rel_pick_key Down || return 1; done
      }
      READY="Clean Letter File"
      START=Enter
      ;;
  esac
}

# Starts torb on the old file and brings it to the key that starts the work.
start_torb() {
  e2e_init "$torb"
  cp "$OLD" "$E2E_HOME/$DATA"
  [ "$DATA" = ENV.DAT ] || rel_write_book "$E2E_HOME/ENV.DAT" 5 0
  e2e_start
  e2e_wait_text "PRINT ENVELOPE" || return 1
  lead_up || return 1
  e2e_wait_text "$READY"
}

# What the data file holds now: old, new, or damaged.
outcome() {
  if cmp -s "$E2E_HOME/$DATA" "$OLD"; then
    echo old
  elif cmp -s "$E2E_HOME/$DATA" "$NEW"; then
    echo new
  else
    echo damaged
  fi
}

# One full run of the work: how long it takes, in microseconds, from the
# key to the old file's replacement; and the copy, from the new file's
# appearance to the replacement.
calibrate() {
  local t0 t1 t2="" mark="$E2E_DIR/mark"
  start_torb || { e2e_fail "$CASE: torb did not get ready"; return 1; }
  : >"$mark"
  rel_sleep 0.02
  t0="$(now_us)"
  e2e_keys "$START" &  # the watch starts while the key is on its way
  deadline_start 10
  while before_deadline; do
    if [ -z "$t2" ] && [ -e "$E2E_HOME/$TEMP" ]; then
      t2="$EPOCHREALTIME"
      t2="${t2/./}"
    fi
    [ "$E2E_HOME/$DATA" -nt "$mark" ] && break
  done
  t1="$EPOCHREALTIME"
  t1="${t1/./}"
  wait
  e2e_wait_text "PRINT ENVELOPE" 5 || true
  local got
  got="$(outcome)"
  e2e_expect_eq "$CASE: the clean-up run to its end" "$got" new
  [ -e "$E2E_HOME/$TEMP" ] && e2e_fail "$CASE: $TEMP left after a whole run"
  WORK_US=$((t1 - t0))
  COPY_US=$((t1 - ${t2:-$t0}))
  e2e_cleanup
  echo "$CASE: the work takes ${WORK_US} us from the key, the copy ${COPY_US} us"
}

kill_once() {
  local k="$1" delay_us pid i got
  start_torb || { e2e_fail "$CASE kill $k: torb did not get ready"; return; }
  pid="$(e2e_pid)"
  # The data file is newer than this mark once the work has replaced it:
  # a test the shell makes itself, so the watch below starts no process.
  local mark="$E2E_DIR/mark"
  : >"$mark"
  rel_sleep 0.02
  if ((k % 2 == 0)); then
    delay_us=$((WORK_US * 3 / 2 * (k - 2) / KILLS))
    e2e_keys "$START" &
  else
    # After the new file appears (or at once when it never does).
    delay_us=$((COPY_US * (k - 1) / KILLS))
    e2e_keys "$START" &
    deadline_start 5
    while before_deadline; do
      [ -e "$E2E_HOME/$TEMP" ] && break
      [ "$E2E_HOME/$DATA" -nt "$mark" ] && break
    done
  fi
  rel_sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -KILL "$pid" 2>/dev/null
  wait
  e2e_wait_exit >/dev/null
  got="$(outcome)"
  case "$got" in
    old)
      if [ -e "$E2E_HOME/$TEMP" ]; then MID=$((MID + 1)); else BEFORE=$((BEFORE + 1)); fi
      ;;
    new) AFTER=$((AFTER + 1)) ;;
    *) e2e_fail "$CASE kill $k (${delay_us} us): $DATA is damaged ($(stat -c %s "$E2E_HOME/$DATA") bytes)" ;;
  esac
  # Killed partway, the program cleans the file up on the next try.
  if [ "$got" = old ] && [ -e "$E2E_HOME/$TEMP" ] && ((RECOVERED < 3)); then
    recover_after_kill
    RECOVERED=$((RECOVERED + 1))
  fi
  e2e_cleanup
}

# After a kill that left the temporary file, a new run of the work starts
# from it as it is and still ends with the cleaned file.
recover_after_kill() {
  local home="$E2E_HOME" keep
  keep="$(mktemp -d)"
  cp -a "$home/." "$keep/"
  e2e_cleanup
  e2e_init "$torb"
  cp -a "$keep/." "$E2E_HOME/"
  rm -rf "$keep"
  e2e_start
  if e2e_wait_text "PRINT ENVELOPE" && lead_up && e2e_wait_text "$READY"; then
    e2e_keys "$START"
    deadline_start 10
    while before_deadline; do
      [ "$(outcome)" = new ] && break
      rel_sleep 0.05
    done
    e2e_expect_eq "$CASE: cleaned up after a killed run" "$(outcome)" new
    e2e_wait_text "PRINT ENVELOPE" 5 || true
    [ -e "$E2E_HOME/$TEMP" ] && e2e_fail "$CASE: $TEMP still there after the next clean-up"
  else
    e2e_fail "$CASE: torb did not start again after a kill"
  fi
}

failures=0
total=0
for CASE in address letters; do
  E2E_FAILURES=0
  setup_case "$CASE"
  OLD="$(mktemp)" NEW="$(mktemp)"
  write_old "$OLD"
  write_new "$NEW"
  BEFORE=0 MID=0 AFTER=0 RECOVERED=0
  if calibrate; then
    for ((k = 1; k <= KILLS; k++)); do
      kill_once "$k"
    done
  fi
  echo "$CASE: $KILLS kills: $BEFORE before the work began, $MID during the copy," \
    "$AFTER after the replacement; $RECOVERED recovered by a later run; $E2E_FAILURES failures"
  total=$((total + BEFORE + MID + AFTER))
  failures=$((failures + E2E_FAILURES))
  rm -f "$OLD" "$NEW"
done
echo "kills survived: $total"
E2E_FAILURES=$failures
e2e_done

# Typing at console_probe and reading its echo, for sourcing after
# harness.sh by the console_*_test.sh scripts that run the probe once per
# terminal type or locale:
#
#   probe_start "$1" "$term" [NAME=VALUE ...]
#   e2e_keys F1; probe_expect_key "0 59" F1
#   probe_stop
#   probe_done

PROBE_LABEL=""     # what this run is under, for the messages
PROBE_KEYS=0       # the keys the probe has read in this run
PROBE_FAILURES=0   # the failures of the runs before this one

# Starts the probe with the NAME=VALUE arguments added to its environment
# and waits until it shows its tables.
probe_start() {
  local program="$1"
  PROBE_LABEL="$2" PROBE_KEYS=0
  shift 2
  e2e_init "$program"
  e2e_start "$@"
  e2e_wait_text_at 3 1 " ☺☻♥" || e2e_fail "$PROBE_LABEL: the probe did not start"
}

# Expects the next key the probe reads to have the key text WANT (its bytes
# in decimal: "0 59"); TYPED says what was typed, for the message.
probe_expect_key() {
  local want="$1" typed="$2"
  PROBE_KEYS=$((PROBE_KEYS + 1))
  if ! e2e_wait_text_at 1 1 "n=$PROBE_KEYS key $want " 5; then
    e2e_fail "$PROBE_LABEL: $typed gave '$(e2e_text_at 1 1 30 | sed 's/ *$//')'," \
      "expected 'n=$PROBE_KEYS key $want'"
    # Resynchronise on the count the probe shows.
    PROBE_KEYS="$(e2e_text_at 1 1 10 | sed -n 's/^n=\([0-9]*\).*/\1/p')"
    PROBE_KEYS="${PROBE_KEYS:-0}"
  fi
}

# Ends the probe with Ctrl-Q, which must give exit status 0. The run's
# failures are kept for probe_done; the next run shows the screen again
# with its own first failure.
probe_stop() {
  e2e_keys C-q
  e2e_expect_eq "$PROBE_LABEL: exit status" "$(e2e_wait_exit)" 0
  PROBE_FAILURES=$((PROBE_FAILURES + E2E_FAILURES))
  E2E_FAILURES=0
  e2e_cleanup
}

# Ends the test with the failures of every run.
probe_done() {
  E2E_FAILURES=$PROBE_FAILURES
  e2e_done
}

# The harness's waits end in seconds and say what they waited for: a wait
# that times out names what it waited for and what it found instead, and
# once the test has failed every later wait is cut to
# E2E_TIMEOUT_AFTER_FAILURE, so that a test broken early does not sit out
# each of its waits in full. Runs a stand-in program of its own, not torb.
source "$(dirname "$0")/harness.sh"
stand_in="$(mktemp -d "${TMPDIR:-/tmp}/torb-harness.XXXXXX")"
cat >"$stand_in/program" <<'EOF_PROGRAM'
#!/usr/bin/env bash
printf '\033[H\033[2JREADY'
exec sleep 60
EOF_PROGRAM
chmod +x "$stand_in/program"
E2E_TIMEOUT=2
e2e_init "$stand_in/program"
e2e_start
e2e_wait_text_at 1 1 READY || e2e_fail "the stand-in's screen did not come"

# A test that fails at its first wait and goes on waiting, in a subshell of
# its own: its failure and its messages are read here.
(
  e2e_wait_text "NEVER SHOWN" || e2e_fail "first wait"
  e2e_wait_text_at 1 1 "NOPE" || e2e_fail "second wait"
  e2e_wait_cursor 5 5 || e2e_fail "third wait"
  e2e_wait_file "$E2E_DIR/never" || e2e_fail "fourth wait"
) >"$stand_in/out" 2>"$stand_in/err"
log="$(cat "$stand_in/err")"
for want in \
  'e2e: gave up after 2 s waiting for the text "NEVER SHOWN" on the screen' \
  'e2e: gave up after 1 s waiting for the text "NOPE" at row 1, column 1 (there: "READ")' \
  'e2e: gave up after 1 s waiting for the cursor shown at row 5, column 5 (it is at 1,6, shown: 1)' \
  "e2e: gave up after 1 s waiting for the file $E2E_DIR/never"; do
  grep -qxF -- "$want" <<<"$log" || e2e_fail "no line: $want; the waits said: $log"
done
e2e_expect_eq "failures of the failing test" "$(grep -c '^FAIL:' "$stand_in/out")" 4
rm -rf "$stand_in"
e2e_keys C-c
e2e_done

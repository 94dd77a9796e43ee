# SIGTERM, SIGINT and SIGHUP end torb by that signal and give the terminal
# back first: modes as before, main screen of the shell, cursor shown.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
torb="$1"

run_one() {
  local signal="$1" number="$2"
  E2E_FAILURES=0
  e2e_init "$torb"
  e2e_start
  expect_main_screen
  kill "-$signal" "$(e2e_pid)"
  e2e_expect_eq "exit status after SIG$signal" "$(e2e_wait_exit)" $((128 + number))
  e2e_wait_text "e2e: shell after torb" || e2e_fail "SIG$signal: the shell did not come back"
  e2e_modes_restored || e2e_fail "SIG$signal: terminal modes differ after torb"
  e2e_expect_eq "SIG$signal: alternate screen" "$(e2e_pane '#{alternate_on}')" 0
  e2e_expect_eq "SIG$signal: cursor shown" "$(e2e_pane '#{cursor_flag}')" 1
  e2e_expect_text_at 1 1 "e2e: shell before torb"
  failures=$((failures + E2E_FAILURES))
  e2e_cleanup
}

failures=0
run_one TERM 15
run_one INT 2
run_one HUP 1
E2E_FAILURES=$failures
e2e_done

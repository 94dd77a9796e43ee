# The terminal is given back on the ways out that run no destructor: exit()
# from deep inside the program, an exception nobody catches, a crash. Runs
# console_probe (Ctrl-E exits with status 3, Ctrl-X throws, Ctrl-Y raises
# SIGSEGV).
source "$(dirname "$0")/harness.sh"
probe="$1"

run_one() {
  local key="$1" status="$2" what="$3"
  e2e_init "$probe"
  e2e_start
  e2e_wait_text_at 3 1 " ☺☻♥" || e2e_fail "$what: the probe did not start"
  e2e_keys "$key"
  e2e_expect_eq "$what: exit status" "$(e2e_wait_exit)" "$status"
  e2e_wait_text "e2e: shell after torb" || e2e_fail "$what: the shell did not come back"
  e2e_modes_restored || e2e_fail "$what: terminal modes differ afterwards"
  e2e_expect_eq "$what: alternate screen" "$(e2e_pane '#{alternate_on}')" 0
  e2e_expect_eq "$what: cursor shown" "$(e2e_pane '#{cursor_flag}')" 1
  e2e_expect_text_at 1 1 "e2e: shell before torb"
  failures=$((failures + E2E_FAILURES))
  E2E_FAILURES=0
  e2e_cleanup
}

failures=0
run_one C-e 3 "exit()"
run_one C-x 134 "uncaught exception"  # 128 + SIGABRT
run_one C-y 139 "crash"               # 128 + SIGSEGV
E2E_FAILURES=$failures
e2e_done

# SIGINT, SIGTERM and SIGHUP while a dialog, a pick list or the letter
# editor is open: torb ends by the signal and gives the terminal back first
# (echo and canonical input on, as `stty -a` on the pane's terminal shows;
# the cursor shown; the normal screen, with the shell's text on it again).
source "$(dirname "$0")/../e2e/harness.sh"
source "$(dirname "$0")/reliability.sh"
torb="$1"

# Drives torb to one of the screens; false when it did not appear.
open_screen() {
  case "$1" in
    help-box)
      e2e_keys F1
      e2e_wait_text "[F1] HELP key pressed" ;;
    name-dialog)
      e2e_keys F7
      e2e_wait_text "CORRESPONDENCE" || return 1
      e2e_keys Enter
      e2e_wait_text "Create a letter" && e2e_wait_text "named:" ;;
    pick-list)
      e2e_keys F2
      e2e_wait_text "[F2] - Choose to print" ;;
    size-list)
      e2e_keys F9
      e2e_wait_text "ENVELOPE SIZE SETUP" ;;
    editor)
      e2e_keys F7
      e2e_wait_text "CORRESPONDENCE" || return 1
      e2e_keys Enter
      e2e_wait_text "named:" || return 1
      e2e_type "MEMO"
      e2e_keys Enter
      e2e_wait_text "Mode=" || return 1
      e2e_type "Dear friend"
      e2e_wait_text "Dear friend" ;;
  esac
}

run_one() {
  local where="$1" signal="$2" number="$3"
  E2E_FAILURES=0
  e2e_init "$torb"
  rel_write_book "$E2E_HOME/ENV.DAT" 3 0
  e2e_start
  if ! e2e_wait_text "PRINT ENVELOPE"; then
    e2e_fail "$where/SIG$signal: no main screen"
  elif ! open_screen "$where"; then
    e2e_fail "$where/SIG$signal: the screen did not open"
  else
    local tty
    tty="$(e2e_pane '#{pane_tty}')"
    kill "-$signal" "$(e2e_pid)"
    e2e_expect_eq "$where/SIG$signal: exit status" "$(e2e_wait_exit)" $((128 + number))
    e2e_wait_text "e2e: shell after torb" || e2e_fail "$where/SIG$signal: the shell did not come back"
    e2e_modes_restored || e2e_fail "$where/SIG$signal: terminal modes differ after torb"
    local modes
    modes="$(stty -a -F "$tty" 2>&1)"
    if ! grep -qw -- "echo" <<<"$modes" || grep -qw -- "-echo" <<<"$modes"; then
      e2e_fail "$where/SIG$signal: echo is off: $modes"
    fi
    if ! grep -qw -- "icanon" <<<"$modes" || grep -qw -- "-icanon" <<<"$modes"; then
      e2e_fail "$where/SIG$signal: canonical input is off: $modes"
    fi
    e2e_expect_eq "$where/SIG$signal: alternate screen" "$(e2e_pane '#{alternate_on}')" 0
    e2e_expect_eq "$where/SIG$signal: cursor shown" "$(e2e_pane '#{cursor_flag}')" 1
    e2e_expect_text_at 1 1 "e2e: shell before torb"
    rel_check_book "$E2E_HOME/ENV.DAT" 3 || e2e_fail "$where/SIG$signal: ENV.DAT changed"
  fi
  failures=$((failures + E2E_FAILURES))
  runs=$((runs + 1))
  e2e_cleanup
}

failures=0
runs=0
for where in help-box name-dialog pick-list size-list editor; do
  run_one "$where" INT 2
  run_one "$where" TERM 15
  run_one "$where" HUP 1
done
echo "$runs signal runs"
E2E_FAILURES=$failures
e2e_done

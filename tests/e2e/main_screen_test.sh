# Start-up shows the main screen; Esc ends torb with exit status 0 and gives
# the terminal back as it found it.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
e2e_init "$1"
e2e_start

expect_main_screen
e2e_expect_eq "alternate screen while running" "$(e2e_pane '#{alternate_on}')" 1

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_wait_text "e2e: shell after torb" || e2e_fail "the shell did not come back"
e2e_modes_restored || e2e_fail "terminal modes differ after torb"
e2e_expect_eq "alternate screen after torb" "$(e2e_pane '#{alternate_on}')" 0
e2e_expect_eq "cursor shown after torb" "$(e2e_pane '#{cursor_flag}')" 1
e2e_expect_text_at 1 1 "e2e: shell before torb"
e2e_done

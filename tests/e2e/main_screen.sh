# The main screen as every end-to-end test expects to find it after start-up
# (no printer set up), for sourcing after harness.sh.

# Waits for the main screen, then checks its frame, texts and colours.
expect_main_screen() {
  if ! e2e_wait_text_at 22 23 "│Printer Setup=Printer NOT Setup│"; then
    e2e_fail "the main screen did not appear"
    return
  fi
  local rule="" r
  for ((r = 0; r < 45; r++)); do rule+="─"; done
  e2e_expect_text_at 6 16 "┌${rule}┐"
  for ((r = 7; r <= 22; r++)); do
    e2e_expect_text_at "$r" 16 "│"
    e2e_expect_text_at "$r" 62 "│"
  done
  e2e_expect_text_at 23 16 "└${rule}┘"
  e2e_expect_text_at 7 31 " PRINT ENVELOPE "
  e2e_expect_text_at 21 27 " │[ESC]=Exit│[F1]=HELP│ "
  e2e_expect_text_at 22 17 "      │Printer Setup=Printer NOT Setup│      "

  e2e_read_cells
  e2e_expect_colors 6 16 47 14/0              # frame: bright cyan on black
  e2e_expect_colors 7 32 14 11/0 blanks-any-fg  # yellow on black
  e2e_expect_colors 21 28 22 11/0
  e2e_expect_colors 22 17 45 0/6 blanks-any-fg  # status bar: black on cyan
}

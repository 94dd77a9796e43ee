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

  # Every colour is torb's own, black drawn as black: left to the
  # terminal, the labels and titles of a light-themed terminal would be
  # white and yellow on white.
  e2e_read_cells
  e2e_expect_drawn_colors 6 16 47 14/0              # frame: bright cyan on black
  e2e_expect_drawn_colors 7 32 14 11/0 blanks-any-fg  # yellow on black
  e2e_expect_drawn_colors 21 28 22 11/0
  e2e_expect_drawn_colors 22 17 45 0/6 blanks-any-fg  # status bar: black on cyan
  e2e_expect_drawn_colors 23 16 47 14/0
  for ((r = 7; r <= 22; r++)); do
    e2e_expect_drawn_colors "$r" 16 1 14/0
    e2e_expect_drawn_colors "$r" 62 1 14/0
  done
  local label row column text
  for label in "9 24 Name:" "10 18 Street (1):" "11 18 Street (2):" "12 24 City:" \
    "13 23 State:" "13 41 Zip Code:" "15 19 Attention:" "16 17 Return Addr:" \
    "17 20 Phone #:" "19 17 Comments 1:" "20 17 Comments 2:"; do
    read -r row column text <<<"$label"
    e2e_expect_text_at "$row" "$column" "$text"
    e2e_expect_drawn_colors "$row" "$column" "${#text}" 15/0  # labels: bright white on black
  done
  for row in 8 14 18; do
    e2e_expect_drawn_colors "$row" 17 45 15/0 blanks-any-fg  # blank rows: black
  done
  e2e_expect_drawn_colors 9 30 31 0/6 blanks-any-fg  # the Name field, being edited
  e2e_expect_drawn_colors 10 30 31 15/0 blanks-any-fg  # an empty field: black
}

# A terminal below 80 x 25 gets a plain message instead of a cut screen; once
# it is large enough again the whole main screen comes back.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
e2e_init "$1"
e2e_start
expect_main_screen

e2e_resize 60 20
if e2e_wait_text "this one is 60 x 20."; then
  e2e_expect_text_at 1 1 "torb needs a terminal of at least 80 x 25;"
  e2e_expect_text_at 2 1 "this one is 60 x 20."
  e2e_expect_text_at 3 1 "Please enlarge it."
  # In the terminal's plain colours, on a screen cleared of the main one.
  e2e_read_cells
  for ((r = 1; r <= 20; r++)); do
    e2e_expect_colors "$r" 1 60 7/0
    e2e_expect_flags "$r" 1 60 ""
  done
  e2e_expect_text_at 4 1 "$(printf '%60s' '')"
else
  e2e_fail "no message for a 60 x 20 terminal"
fi

e2e_resize 80 24  # one row short is still too small
e2e_wait_text "this one is 80 x 24." || e2e_fail "no message for an 80 x 24 terminal"

e2e_resize 80 25
expect_main_screen
if e2e_screen | grep -qF "Please enlarge"; then
  e2e_fail "the message stayed on the screen"
fi

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

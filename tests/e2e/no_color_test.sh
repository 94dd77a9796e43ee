# With NO_COLOR set torb takes the monochrome scheme and the terminal shows
# it without a single colour: titles bold, the status bar in reverse video.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_start NO_COLOR=1

if e2e_wait_text_at 22 23 "│Printer Setup=Printer NOT Setup│"; then
  e2e_expect_text_at 7 32 "PRINT ENVELOPE"
  e2e_read_cells
  for ((row = 1; row <= 25; row++)); do
    for ((col = 1; col <= 80; col++)); do
      if [ "${E2E_FG[$row,$col]}/${E2E_BG[$row,$col]}" != 7/0 ]; then
        e2e_fail "a colour at row $row, column $col: ${E2E_FG[$row,$col]}/${E2E_BG[$row,$col]}"
        break 2
      fi
    done
  done
  e2e_expect_flags 6 16 47 ""       # frame: normal
  e2e_expect_flags 7 32 5 "b"       # "PRINT": bright
  e2e_expect_flags 22 17 45 "r"     # status bar: reverse
else
  e2e_fail "the main screen did not appear"
fi

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

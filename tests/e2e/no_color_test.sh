# With NO_COLOR set torb takes the monochrome scheme and the terminal shows
# it without a single colour: titles bold, the status bar and the field
# being edited in reverse video, and nothing after them reversed.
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
  e2e_expect_flags 9 30 31 "r"      # the Name field: reverse
  # What is drawn after a reverse field is not reversed: the frame on the
  # field's row, the labels and fields below it, the bright key names and
  # the frame below the status bar.
  e2e_expect_flags 9 61 2 ""
  e2e_expect_flags 10 16 47 ""      # "Street (1):" and its empty field
  e2e_expect_flags 20 16 47 ""      # "Comments 2:"
  e2e_expect_flags 21 28 22 "b"     # "│[ESC]=Exit│[F1]=HELP│": bright only
  e2e_expect_flags 23 16 47 ""
else
  e2e_fail "the main screen did not appear"
fi

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

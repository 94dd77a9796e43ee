# During long work that reads no keys, what changed on the screen is shown
# at once, and nothing at all is sent while nothing changes. Runs
# console_probe, whose Ctrl-P puts a 'P' on row 16 and then works for about
# 1.5 s, asking every 50 ms to show its progress, before it echoes the key.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"
e2e_start
e2e_wait_text_at 3 1 " ☺☻♥" || e2e_fail "the probe did not start"
e2e_wait_quiet 0.2
e2e_tmux pipe-pane -t "$E2E_TARGET" -o "cat >>$(printf '%q' "$E2E_DIR/output")"

e2e_keys C-p
if e2e_wait_text_at 16 1 "P" 1; then
  # Still at work: the key is not echoed yet, and the screen gets no bytes.
  before="$(e2e_file_size "$E2E_DIR/output")"
  sleep 0.5
  e2e_expect_eq "row 1 during the work" "$(e2e_text_at 1 1 3)" "   "
  e2e_expect_eq "bytes sent while nothing changed" \
    "$(($(e2e_file_size "$E2E_DIR/output") - before))" 0
else
  e2e_fail "the change made during the work was not shown while it went on"
fi
e2e_wait_text_at 1 1 "n=1 key 16 " || e2e_fail "Ctrl-P was not echoed after the work"

e2e_keys C-q
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

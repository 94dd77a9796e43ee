# A terminal type that cannot place the cursor is refused at start with a
# plain message and exit status 1, like an unknown one, instead of drawing
# the screen as one long line.
source "$(dirname "$0")/harness.sh"
e2e_init "$1"

for term in dumb no-such-terminal; do
  e2e_start "TERM=$term"
  e2e_expect_eq "TERM=$term: exit status" "$(e2e_wait_exit)" 1
  case "$term" in
    dumb) message="torb: the terminal type \"dumb\" cannot place the cursor" ;;
    *) message="torb: cannot use the terminal type \"$term\"" ;;
  esac
  e2e_wait_text "$message" 2 || e2e_fail "TERM=$term: no message '$message'"
  e2e_stop
done
e2e_done

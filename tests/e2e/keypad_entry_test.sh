# The number pad types on the address screen under each terminal type tmux
# can present: its digits and . * - / go into a field, and its + and Enter
# end the field like Enter.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"

failures=0
for term in tmux-256color screen-256color xterm-256color; do
  E2E_TERM="$term"
  e2e_start
  expect_main_screen
  form_at "$F_NAME" "$term: start"
  e2e_type "UNIT"
  e2e_keys KP. KP* KP/ KP-
  e2e_keys KP+
  form_at "$F_STREET1" "$term: after keypad + in Name"
  e2e_expect_text_at 9 30 "UNIT.*/-"
  e2e_keys KP1 KP2 KP3 KP4 KP5 KP6 KP7 KP8 KP9 KP0
  e2e_keys KPEnter
  form_at "$F_STREET2" "$term: after keypad Enter in Street (1)"
  e2e_expect_text_at 10 30 "1234567890 "
  e2e_keys Escape
  e2e_expect_eq "$term: exit status" "$(e2e_wait_exit)" 0
  failures=$((failures + E2E_FAILURES))
  E2E_FAILURES=0
  e2e_stop
done
E2E_FAILURES=$failures
e2e_done

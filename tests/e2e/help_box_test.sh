# F1 on the address screen: the 18-line help box in bright white on blue;
# no key but Esc closes it; afterwards the address screen comes back with
# the typed address and the screen around the main window is blank again.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
e2e_start
expect_main_screen

HELP=(
  "┌───────────────────────────────────────────────┐"
  "│            [F1] HELP key pressed              │"
  "├───────────────────────────────────────────────┤"
  "│[F1]  = Display this screen.                   │"
  "│[F2]  = Choose a name existing in the database │"
  "│        base.                                  │"
  "│[F3]  = Delete a name existing in the database │"
  "│[F4]  = Modify a name existing in the database │"
  "│[F5]  = Change Printer type.                   │"
  "│[F6]  = Clean Up data file (permanently elimi- │"
  "│        nates deleted records).                │"
  "│[F7]  = Correspondence (w/mail merge).         │"
  "│[F8]  = Print database listing.                │"
  "│[F9]  = Setup Envelope type (size)             │"
  "│[ESC] = Exits program.                         │"
  "├───────────────────────────────────────────────┤"
  "│              PRESS [ESC] TO EXIT              │"
  "└───────────────────────────────────────────────┘"
)

# An address up to Comments 1, where F1 is pressed.
form_at "$F_NAME" "start"
e2e_type "JOHN Q PUBLIC"; e2e_keys Enter
form_at "$F_STREET1" "after Name"
e2e_type "123 MAIN ST"; e2e_keys Enter
form_at "$F_STREET2" "after Street (1)"
e2e_keys Enter
form_at "$F_CITY" "after Street (2)"
e2e_type "ALBANY"; e2e_keys Enter
form_at "$F_STATE" "after City"
e2e_type "NY"; e2e_keys Enter
form_at "$F_ZIP" "after State"
e2e_type "123456789"; e2e_keys Enter
form_at "$F_ATTN" "after Zip Code"
e2e_keys Enter
form_at_yes_no "after Attention"
e2e_type "N"
form_at "$F_PHONE" "after Return Addr"
e2e_type "5551234567"; e2e_keys Enter
form_at "$F_COMMENTS1" "after Phone"
e2e_type "FRIEND"
e2e_keys F1

if ! e2e_wait_text "[F1] HELP key pressed"; then
  e2e_fail "F1 did not show the help box"
  e2e_done
fi
for ((i = 0; i < 18; i++)); do
  e2e_expect_text_at $((4 + i)) 10 "${HELP[i]}"
done
e2e_read_cells
for ((row = 4; row <= 21; row++)); do
  e2e_expect_colors "$row" 10 49 15/4   # attribute 31: bright white on blue
done
before="$(e2e_snapshot)"

# Every key but Esc leaves the box as it is.
for key in Enter F1 Up Down Left F10 PPage NPage Space q BSpace Tab; do
  e2e_keys "$key"
done
e2e_wait_quiet 0.5
e2e_expect_eq "help box after other keys" "$(e2e_snapshot)" "$before"

e2e_keys Escape
e2e_wait_no_text "HELP key pressed" || e2e_fail "Esc did not close the help box"
form_at "$F_NAME" "after the help box"
e2e_wait_quiet
e2e_expect_text_at 9 30 "JOHN Q PUBLIC "
e2e_expect_text_at 10 30 "123 MAIN ST "
e2e_expect_text_at 12 30 "ALBANY "
e2e_expect_text_at 13 30 "NY"
e2e_expect_text_at 13 51 "12345-6789"
e2e_expect_text_at 16 30 "  "
# The phone is shown as stored until the form passes through it again.
e2e_expect_text_at 17 30 "5551234567      "
e2e_expect_text_at 19 30 "FRIEND "
# What the box covered outside the main window is blank again.
for ((row = 4; row <= 5; row++)); do
  e2e_expect_text_at "$row" 1 "$(printf '%80s' '')"
done
for ((row = 6; row <= 23; row++)); do
  e2e_expect_text_at "$row" 10 "      "
  e2e_expect_text_at "$row" 63 "  "
done
e2e_expect_text_at 7 31 " PRINT ENVELOPE "
e2e_expect_text_at 22 23 "│Printer Setup=Printer NOT Setup│"

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

# "Y" at "Return Addr:": Enter on the last field opens the RETURN ADDRESS
# window; PgUp there goes back to the address screen with the address kept
# and the screen exactly as it was; Esc there ends the program. Nothing is
# stored or printed on either way.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
e2e_start
expect_main_screen

# The RETURN ADDRESS window, empty, editing its Name field.
expect_return_window() {
  if ! e2e_wait_text_at 12 35 "RETURN ADDRESS"; then
    e2e_fail "$1: no RETURN ADDRESS window"
    e2e_done
  fi
  form_at "14 32" "$1: the return Name field"
  local rule="" r
  for ((r = 0; r < 46; r++)); do rule+="─"; done
  e2e_expect_text_at 11 17 "┌${rule}┐"
  e2e_expect_text_at 21 17 "└${rule}┘"
  e2e_expect_text_at 14 26 "Name: "
  e2e_expect_text_at 15 20 "Street (1): "
  e2e_expect_text_at 16 20 "Street (2): "
  e2e_expect_text_at 17 26 "City: "
  e2e_expect_text_at 18 25 "State: "
  e2e_expect_text_at 18 43 "Zip Code: "
  e2e_expect_text_at 19 20 "Attn:"
  e2e_expect_text_at 14 32 "$(printf '%31s' '')"   # typed afresh every time
  e2e_expect_text_at 15 32 "$(printf '%31s' '')"
}

# Fill the form and leave it with F1, so that the next pass shows the typed
# address with the form on its first field: the picture PgUp must give back.
form_at "$F_NAME" "start"
e2e_type "JOHN Q PUBLIC"; e2e_keys Enter
form_at "$F_STREET1" "after Name"
e2e_type "123 MAIN ST"; e2e_keys Enter
form_at "$F_STREET2" "after Street (1)"
e2e_type "APT 4"; e2e_keys Enter
form_at "$F_CITY" "after Street (2)"
e2e_type "ALBANY"; e2e_keys Enter
form_at "$F_STATE" "after City"
e2e_type "NY"; e2e_keys Enter
form_at "$F_ZIP" "after State"
e2e_type "12345"; e2e_keys Enter
form_at "$F_ATTN" "after Zip Code"
e2e_type "MR SMITH"; e2e_keys Enter
form_at_yes_no "after Attention"
e2e_type "Y"
form_at "$F_PHONE" "after Return Addr"
e2e_expect_text_at 16 30 "XX"
e2e_type "5551234"; e2e_keys Enter
form_at "$F_COMMENTS1" "after Phone"
e2e_type "FIRST"; e2e_keys Enter
form_at "$F_COMMENTS2" "after Comments 1"
e2e_type "SECOND"
e2e_keys F1
e2e_wait_text "[F1] HELP key pressed" || e2e_fail "no help box"
e2e_keys Escape
form_at "$F_NAME" "after the help box"
e2e_wait_quiet
before="$(e2e_snapshot)"

# Enter through every field: the last Enter opens the RETURN ADDRESS window.
for f in "$F_STREET1" "$F_STREET2" "$F_CITY" "$F_STATE" "$F_ZIP" "$F_ATTN"; do
  e2e_keys Enter
  form_at "$f" "Enter through the form"
done
e2e_keys Enter
form_at_yes_no "Enter through the form"
e2e_keys Enter   # yes
form_at "$F_PHONE" "Enter on Return Addr"
e2e_keys Enter
form_at "$F_COMMENTS1" "Enter on Phone"
e2e_keys Enter
form_at "$F_COMMENTS2" "Enter on Comments 1"
e2e_keys Enter
expect_return_window "Enter on the last field"
e2e_read_cells
e2e_expect_colors 12 35 14 11/0 blanks-any-fg  # the title in the bright attribute

e2e_type "MY NAME"; e2e_keys Enter
form_at "15 32" "after the return Name"
e2e_keys PPage
e2e_wait_no_text "RETURN ADDRESS" || e2e_fail "PgUp did not close the RETURN ADDRESS window"
form_at "$F_NAME" "after PgUp"
e2e_wait_quiet
after="$(e2e_snapshot)"
if [ "$after" != "$before" ]; then
  e2e_fail "the screen after PgUp differs from the screen before the window"
  diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | head -20 | cat -v
fi
e2e_expect_text_at 9 30 "JOHN Q PUBLIC "
e2e_expect_text_at 16 30 "XX"

# Again: the window starts empty, and Esc there ends the program.
for f in "$F_STREET1" "$F_STREET2" "$F_CITY" "$F_STATE" "$F_ZIP" "$F_ATTN"; do
  e2e_keys Enter
  form_at "$f" "Enter through the form"
done
e2e_keys Enter
form_at_yes_no "Enter through the form"
e2e_keys Enter
form_at "$F_PHONE" "Enter on Return Addr"
e2e_keys Enter
form_at "$F_COMMENTS1" "Enter on Phone"
e2e_keys Enter
form_at "$F_COMMENTS2" "Enter on Comments 1"
e2e_keys Enter
expect_return_window "the second time"
e2e_keys Escape
e2e_expect_eq "exit status after Esc in RETURN ADDRESS" "$(e2e_wait_exit)" 0
e2e_expect_eq "ENV.DAT (nothing stored)" "$(e2e_file_size "$E2E_HOME/ENV.DAT")" 0
e2e_expect_eq "printer output (nothing printed)" "$(e2e_file_size "$E2E_HOME/LPT1.PRN")" missing
e2e_done

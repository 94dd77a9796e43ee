# Two torbs on one letter file. While A works on a letter (its list and its
# open file from before), B runs "Clean Letter File", which replaces
# ENVLTR.DAT by a renumbered copy. A's modification, deletion and new letter
# each land in the cleaned file, on the record that holds that letter now.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/letter_records.sh"
source "$(dirname "$0")/letter_menu.sh"
e2e_init "$1"
LETTERS="$E2E_HOME/ENVLTR.DAT"

{
  letter_record ALPHA 1 "First letter."
  letter_record "!BETA" 2 "Gone."
  letter_record GAMMA 3 "Third letter."
  letter_record EPSILON 4 "Fifth letter."
  letter_record ZETA 5 "Sixth letter."
} >"$LETTERS"

open_menu() {
  form_at "$F_NAME" "start"
  e2e_keys F7
  in_menu "F7"
}
# B cleans the letter file up; it then holds SIZE bytes.
b_cleans() {
  e2e_use other
  local inode
  inode="$(stat -c %i "$LETTERS")"
  choose_item "Clean Letter File"
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(stat -c %i "$LETTERS")" != "$inode" ] && break
    sleep 0.05
  done
  in_menu "B after the clean-up"
  e2e_expect_eq "ENVLTR.DAT after B's clean-up" "$(e2e_file_size "$LETTERS")" "$1"
  e2e_use e2e
}

e2e_use other
e2e_start
open_menu
e2e_use e2e
e2e_start
open_menu

# --- A changes GAMMA while B cleans up ---------------------------------------------------
choose_item "Modify a letter"
choose_letter GAMMA
e2e_wait_text "│Mode=OverStrike│" || e2e_fail "no editor for GAMMA"
e2e_wait_quiet 0.2
b_cleans 21804
e2e_type "NEW"
e2e_keys F10
e2e_wait_no_text "Mode=OverStrike" || e2e_fail "F10 did not close A's editor"
e2e_wait_text "EXISTING LETTERS" || e2e_fail "no list after A's F10"
e2e_keys Escape
in_menu "A after Modify"
{
  letter_record ALPHA 1 "First letter."
  letter_record GAMMA 2 "NEWrd letter."
  letter_record EPSILON 3 "Fifth letter."
  letter_record ZETA 4 "Sixth letter."
} >"$E2E_DIR/expected.dat"
e2e_expect_file_bytes "A's change in the cleaned file" "$LETTERS" "$E2E_DIR/expected.dat"

# --- B deletes ALPHA; A opens its delete list; B cleans up; A deletes EPSILON -----------
e2e_use other
choose_item "Delete a letter"
choose_letter ALPHA
wait_letter_deleted "$LETTERS" 1 || e2e_fail "B's deletion of ALPHA is not on file"
e2e_wait_quiet 0.2
e2e_keys Escape
in_menu "B after its deletion"
e2e_use e2e
choose_item "Delete a letter"
e2e_wait_text "EXISTING LETTERS" || e2e_fail "no delete list for A"
e2e_wait_quiet 0.2
b_cleans 16353
choose_letter EPSILON
wait_letter_deleted "$LETTERS" 2 || e2e_fail "A's deletion of EPSILON is not on file"
e2e_wait_quiet 0.2
e2e_keys Escape
in_menu "A after its deletion"
{
  letter_record GAMMA 1 "NEWrd letter."
  letter_record "!EPSILON" 2 "Fifth letter."
  letter_record ZETA 3 "Sixth letter."
} >"$E2E_DIR/expected.dat"
e2e_expect_file_bytes "A's deletion in the cleaned file" "$LETTERS" "$E2E_DIR/expected.dat"

# --- A writes a new letter while B cleans up ----------------------------------------------
choose_item "Create a letter"
e2e_wait_text "EXISTING LETTERS" || e2e_fail "no name dialog for A"
e2e_wait_cursor 9 48 || e2e_fail "the cursor is not on the letter name"
e2e_type "OMEGA"
e2e_keys Enter
e2e_wait_text "│Mode=OverStrike│" || e2e_fail "no editor for the new letter"
e2e_wait_quiet 0.2
b_cleans 10902
e2e_type "Last letter."
e2e_keys F10
e2e_wait_no_text "Mode=OverStrike" || e2e_fail "F10 did not close the editor of the new letter"
e2e_wait_cursor 9 48 || e2e_fail "no name dialog after the new letter"
e2e_keys Escape
in_menu "A after Create"
{
  letter_record GAMMA 1 "NEWrd letter."
  letter_record ZETA 2 "Sixth letter."
  letter_record OMEGA 3 "Last letter."
} >"$E2E_DIR/expected.dat"
e2e_expect_file_bytes "A's new letter in the cleaned file" "$LETTERS" "$E2E_DIR/expected.dat"

leave_menu_and_torb e2e other
e2e_done

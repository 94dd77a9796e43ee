# The letter catalogue on a file of three letters: '?' and ';' in the menu
# do nothing; "Modify a letter" brings
# a letter's text back into the editor (Esc there writes nothing); "Delete a
# letter" marks the record deleted (byte 0 is 255, then the first 7
# characters of the name) and the letter leaves the lists; "Clean Letter
# File" leaves the active letters renumbered 1, 2 and no ENVLTR.NEW.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/letter_records.sh"
source "$(dirname "$0")/letter_menu.sh"
e2e_init "$1"
LETTERS="$E2E_HOME/ENVLTR.DAT"

ALPHA=("Dear ^to_name^," "" "First letter.")
BETA=("To whom it may concern:" "" "Second letter, second line." "" "Regards,")
GAMMA=("^DATE^" "Third letter.")
{
  letter_record ALPHA 1 "${ALPHA[@]}"
  letter_record BETA 2 "${BETA[@]}"
  letter_record GAMMA 3 "${GAMMA[@]}"
} >"$LETTERS"
cp "$LETTERS" "$E2E_DIR/letters.0"

letter_bar() { e2e_bar_text 9 21 19 36; }
back_in_menu() {
  e2e_wait_no_text "EXISTING LETTERS" || e2e_fail "$1: the letter list stayed"
  e2e_wait_text_at 10 42 "CORRESPONDENCE" || e2e_fail "$1: the menu did not come back"
  e2e_wait_quiet 0.3
}
# Waits for the letter list and checks the names it shows, in order.
expect_letter_list() {
  local label="$1" row=10 name
  shift
  if ! e2e_wait_text "EXISTING LETTERS"; then
    e2e_fail "$label: no letter list"
    e2e_done
  fi
  e2e_wait_quiet 0.2
  for name in "$@"; do
    e2e_expect_text_at "$row" 21 "$(printf '%-8s' "$name")"
    row=$((row + 1))
  done
  e2e_expect_text_at "$row" 21 "        "
}

e2e_start
form_at "$F_NAME" "start"
e2e_keys F7
if ! e2e_wait_text_at 10 42 "CORRESPONDENCE"; then
  e2e_fail "F7 did not open the correspondence menu"
  e2e_done
fi
e2e_wait_quiet 0.2

# --- '?' and ';' are neither F5 nor F1 (whose scan codes they are) nor Enter -----------
menu_screen="$(e2e_screen)"
e2e_type "?;"
e2e_wait_quiet 0.3
e2e_expect_eq "the menu after typing ? and ;" "$(e2e_screen)" "$menu_screen"

# --- Modify brings the text back; Esc writes nothing ------------------------------------
choose_item "Modify a letter"
expect_letter_list "Modify" ALPHA BETA GAMMA
e2e_move_bar_to BETA Down 9 21 19 36 || e2e_fail "could not mark BETA (marked: '$(letter_bar)')"
e2e_keys Enter
e2e_wait_text "│Mode=OverStrike│" || e2e_fail "no editor for BETA"
e2e_wait_quiet 0.2
for ((i = 0; i < ${#BETA[@]}; i++)); do
  e2e_expect_text_at $((3 + i)) 3 "$(printf '%-70s' "${BETA[i]}")"
done
e2e_type "XXXX"   # typed, then dropped with Esc
e2e_keys Escape
e2e_wait_no_text "Mode=OverStrike" || e2e_fail "Esc did not close the editor"
expect_letter_list "Modify, after Esc in the editor" ALPHA BETA GAMMA
e2e_keys Escape
back_in_menu "after Modify"
cmp -s "$LETTERS" "$E2E_DIR/letters.0" || e2e_fail "Esc in the editor changed ENVLTR.DAT"

# --- Delete ALPHA ---------------------------------------------------------------------
choose_item "Delete a letter"
expect_letter_list "Delete" ALPHA BETA GAMMA
# The letter lists open on the letter chosen last.
e2e_expect_eq "marked letter" "$(letter_bar)" BETA
e2e_move_bar_to ALPHA Up 9 21 19 36 || e2e_fail "could not mark ALPHA (marked: '$(letter_bar)')"
e2e_keys Enter
# The list stays for more deletions: wait for the record to be marked first.
for ((i = 0; i < 100; i++)); do
  [ "$(head -c 1 "$LETTERS" | od -An -tu1 | tr -d ' ')" = 255 ] && break
  sleep 0.05
done
e2e_wait_quiet 0.3
e2e_keys Escape
back_in_menu "after Delete"
e2e_expect_eq "ENVLTR.DAT after Delete" "$(e2e_file_size "$LETTERS")" 16353
{
  letter_record "!ALPHA" 1 "${ALPHA[@]}"
  letter_record BETA 2 "${BETA[@]}"
  letter_record GAMMA 3 "${GAMMA[@]}"
} >"$E2E_DIR/expected.dat"
e2e_expect_file_bytes "ENVLTR.DAT after deleting ALPHA" "$LETTERS" "$E2E_DIR/expected.dat"

choose_item "Modify a letter"
expect_letter_list "Modify, after Delete" BETA GAMMA
e2e_keys Escape
back_in_menu "after the list"

# --- Clean Letter File ------------------------------------------------------------------
choose_item "Clean Letter File"
e2e_wait_file_size "$LETTERS" 10902 || e2e_fail "Clean Letter File did not leave two records"
e2e_wait_text_at 10 42 "CORRESPONDENCE" || e2e_fail "the menu did not come back after the clean-up"
e2e_wait_quiet 0.3
{
  letter_record BETA 1 "${BETA[@]}"
  letter_record GAMMA 2 "${GAMMA[@]}"
} >"$E2E_DIR/expected.dat"
e2e_expect_file_bytes "ENVLTR.DAT after Clean Letter File" "$LETTERS" "$E2E_DIR/expected.dat"
[ -e "$E2E_HOME/ENVLTR.NEW" ] && e2e_fail "ENVLTR.NEW is left after the clean-up"

choose_item "Modify a letter"
expect_letter_list "Modify, after the clean-up" BETA GAMMA
e2e_move_bar_to GAMMA Down 9 21 19 36 || e2e_fail "could not mark GAMMA (marked: '$(letter_bar)')"
e2e_keys Enter
e2e_wait_text "│Mode=OverStrike│" || e2e_fail "no editor for GAMMA"
e2e_wait_quiet 0.2
e2e_expect_text_at 3 3 "$(printf '%-70s' "^DATE^")"
e2e_expect_text_at 4 3 "$(printf '%-70s' "Third letter.")"
e2e_keys Escape
e2e_wait_no_text "Mode=OverStrike" || e2e_fail "Esc did not close the editor"
e2e_wait_text "EXISTING LETTERS" || e2e_fail "no letter list after the editor"
e2e_wait_quiet 0.2
e2e_keys Escape
back_in_menu "after Modify"
e2e_keys Escape
form_at "$F_NAME" "after the menu"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

# Correspondence (F7): "Create a letter" named THANKS with "Dear ^to_name^,"
# and a paragraph longer than one line, which wraps at column 70 as it is
# typed; F10 stores it as record 1 of ENVLTR.DAT (5451 bytes). "Print a
# letter" for a chosen address prints every line as five blanks and the
# merged text, a merged line over 75 characters broken at a blank, and the
# end of the letter for the printer type: CR LF after the "Prepare Printer"
# prompt on the Standard Printer, a form feed and no prompt on the HP
# LaserJet. Leaving the menu shows the addressee on the main screen.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"
OUT="$E2E_HOME/out.prn"
LETTERS="$E2E_HOME/ENVLTR.DAT"
{
  address_record name="JOHN Q PUBLIC" street1="123 MAIN STREET APT 4B" city="SCHENECTADY FALLS" \
    state=NY zip=12345 phone=5551234567 comments1="GOOD FRIEND" number=1
  address_record name="ADAMS MARY" street1="8 RIVER RD" city=TROY state=NY zip=12180 number=2
} >"$E2E_HOME/ENV.DAT"

menu_bar() { e2e_bar_text 12 16 41 60; }
open_menu() {
  e2e_keys F7
  if ! e2e_wait_text_at 10 42 "CORRESPONDENCE"; then
    e2e_fail "F7 did not open the correspondence menu"
    e2e_done
  fi
  e2e_wait_quiet 0.2
}
# Marks a menu item and chooses it.
choose_item() {
  e2e_move_bar_to "$1" Down 12 16 41 60 || e2e_fail "could not mark '$1' (marked: '$(menu_bar)')"
  e2e_keys Enter
}
at_cursor() {
  if ! e2e_wait_cursor "$1" "$2"; then
    e2e_fail "$3: the cursor is not at $1,$2 but at $(e2e_cursor)"
    e2e_done
  fi
}
back_in_menu() {
  e2e_wait_text_at 10 42 "CORRESPONDENCE" || e2e_fail "$1: the menu did not come back"
  e2e_wait_quiet 0.3
}

PARAGRAPH="Thank you very much for the lovely flowers that you sent to our office last week. They made everyone smile."
VISIT="Next month we will visit you at ^to_street1^ in ^to_city^ again."

e2e_start TORB_LPT1=file:out.prn
form_at "$F_NAME" "start"

# --- Create a letter ---------------------------------------------------------------
open_menu
e2e_expect_eq "marked menu item" "$(menu_bar)" "Create a letter"
choose_item "Create a letter"
e2e_wait_text "EXISTING LETTERS" || e2e_fail "no EXISTING LETTERS panel"
e2e_expect_text_at 10 19 "        NO        "
e2e_expect_text_at 12 19 "      LETTERS     "
e2e_expect_text_at 14 19 "       EXIST      "
e2e_expect_text_at 8 41 "Create a letter"
at_cursor 9 48 "the letter name"
e2e_type "THANKS"
e2e_keys Enter
e2e_wait_text "│Mode=OverStrike│" || e2e_fail "no letter editor"
at_cursor 3 3 "the editor's first line"
e2e_type "Dear ^to_name^,"
at_cursor 3 18 "after the salutation"
e2e_keys Enter
at_cursor 4 3 "line 2"
e2e_keys Enter
at_cursor 5 3 "line 3"
e2e_type "$PARAGRAPH"
# The word that crossed column 70 went on to the next line, the cursor with it.
at_cursor 6 39 "after the paragraph"
e2e_expect_text_at 5 3 "Thank you very much for the lovely flowers that you sent to our office"
e2e_expect_text_at 6 3 "last week. They made everyone smile. "
e2e_expect_text_at 7 3 "$(printf '%70s' '')"
e2e_keys Enter
at_cursor 7 3 "line 5"
e2e_keys Enter
at_cursor 8 3 "line 6"
e2e_type "$VISIT"
at_cursor 8 67 "after line 6"
e2e_keys Enter
at_cursor 9 3 "line 7"
e2e_keys Enter
at_cursor 10 3 "line 8"
e2e_type "Yours truly,"
at_cursor 10 15 "after line 8"
# The editor's text in bright white on black, empty lines black: colours
# torb sets itself rather than the terminal's own.
e2e_read_cells
e2e_expect_drawn_colors 3 3 15 15/0  # "Dear ^to_name^,"
e2e_expect_drawn_colors 5 3 70 15/0 blanks-any-fg
e2e_expect_drawn_colors 7 3 70 15/0 blanks-any-fg
e2e_expect_drawn_colors 10 3 70 15/0 blanks-any-fg
e2e_keys F10
e2e_wait_no_text "Mode=OverStrike" || e2e_fail "F10 did not close the editor"
back_in_menu "after F10"
e2e_wait_file_size "$LETTERS" 5451 || e2e_fail "ENVLTR.DAT is not one 5451-byte record"

# The record: the name in 8 bytes, the number "1" in 3, 68 lines of 80.
letter_line() { printf '%-80s' "$1"; }
{
  printf '%-8s%-3s' THANKS 1
  letter_line "Dear ^to_name^,"
  letter_line ""
  letter_line "Thank you very much for the lovely flowers that you sent to our office"
  letter_line "last week. They made everyone smile."
  letter_line ""
  letter_line "$VISIT"
  letter_line ""
  letter_line "Yours truly,"
  for ((i = 9; i <= 68; i++)); do letter_line ""; done
} >"$E2E_DIR/expected.dat"
e2e_expect_file_bytes "ENVLTR.DAT after creating THANKS" "$LETTERS" "$E2E_DIR/expected.dat"

# The merged letter, piece by printed piece (at most 75 characters each).
MERGED=(
  "Dear JOHN Q PUBLIC,"
  ""
  "Thank you very much for the lovely flowers that you sent to our office"
  "last week. They made everyone smile."
  ""
  "Next month we will visit you at 123 MAIN STREET APT 4B in SCHENECTADY "
  "FALLS again."
  ""
  "Yours truly,"
)

# Prints THANKS for JOHN Q PUBLIC from the menu.
print_thanks() {
  choose_item "Print a letter"
  if ! e2e_wait_text "EXISTING LETTERS"; then
    e2e_fail "$1: no letter list"
    e2e_done
  fi
  e2e_wait_quiet 0.2
  e2e_expect_eq "$1: marked letter" "$(e2e_bar_text 9 21 19 36)" THANKS
  e2e_keys Enter
  if ! e2e_wait_text "ADAMS MARY"; then
    e2e_fail "$1: no recipient list"
    e2e_done
  fi
  e2e_wait_quiet 0.2
  e2e_move_bar_to "JOHN Q PUBLIC                  │SCHENECTADY FA" Down 9 19 16 63 ||
    e2e_fail "$1: could not mark JOHN Q PUBLIC"
  e2e_keys Enter
}

# --- Print on the Standard Printer (no PRNT.SET: type 17) ----------------------------
print_thanks "type 17"
if ! e2e_wait_text "Prepare Printer"; then
  e2e_fail "no 'Prepare Printer' prompt on the Standard Printer"
  e2e_done
fi
e2e_expect_text_at 9 44 " Prepare Printer"
e2e_expect_text_at 10 44 "   Press [◄─┘]  "
e2e_expect_text_at 11 44 "    To Print    "
e2e_wait_quiet 0.2
e2e_keys Enter
e2e_wait_no_text "Prepare Printer" || e2e_fail "the prompt stayed"
back_in_menu "after printing on type 17"
e2e_wait_file_settled "$OUT" 0.5 || e2e_fail "nothing was printed on type 17"
{
  # Each piece: one line down (2 twelfths, halved to 1 line feed), column 1
  # (one blank on this printer), five blanks and the text, then CR.
  for piece in "${MERGED[@]}"; do printf '\n      %s\r' "$piece"; done
  printf '\r\n\r'   # the end of the letter: CR LF, and the CR after every text
} >"$E2E_DIR/expected.prn"
e2e_expect_file_bytes "THANKS on type 17" "$OUT" "$E2E_DIR/expected.prn"

# Leaving the menu shows the addressee on the main screen.
e2e_keys Escape
e2e_wait_no_text "CORRESPONDENCE" || e2e_fail "Esc did not close the menu"
form_at "$F_NAME" "after the menu"
e2e_expect_text_at 9 30 "JOHN Q PUBLIC "
e2e_expect_text_at 10 30 "123 MAIN STREET APT 4B "
e2e_expect_text_at 12 30 "SCHENECTADY FALLS "
e2e_expect_text_at 13 30 "NY"
e2e_expect_text_at 13 51 "12345     "
e2e_expect_text_at 19 30 "GOOD FRIEND "
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0

# --- Print on the HP LaserJet: no prompt, a form feed at the end --------------------------
e2e_stop
rm -f "$OUT"
printf '10\r\n1\r\n' >"$E2E_HOME/PRNT.SET"
e2e_start TORB_LPT1=file:out.prn
form_at "$F_NAME" "start"
open_menu
print_thanks "type 10"
back_in_menu "after printing on type 10"
e2e_wait_file_settled "$OUT" 0.5 || e2e_fail "nothing was printed on type 10"
E=$'\033'
{
  for piece in "${MERGED[@]}"; do printf '%s\n%s     %s' "${E}&k10H${E}&l6D" "${E}&a1C" "$piece"; done
  printf '\f'
} >"$E2E_DIR/expected.prn"
e2e_expect_file_bytes "THANKS on type 10" "$OUT" "$E2E_DIR/expected.prn"
e2e_screen | grep -q "Prepare Printer" && e2e_fail "a prompt on the HP LaserJet"
e2e_keys Escape
form_at "$F_NAME" "after the menu"
e2e_expect_text_at 9 30 "JOHN Q PUBLIC "

# The address on the main screen is ready for its envelope: Enter through
# the form prints it (it is in the book already, so nothing is stored).
cp "$OUT" "$E2E_DIR/letter.prn"
cp "$E2E_HOME/ENV.DAT" "$E2E_DIR/book.0"
for f in "$F_STREET1" "$F_STREET2" "$F_CITY" "$F_STATE" "$F_ZIP" "$F_ATTN"; do
  e2e_keys Enter
  form_at "$f" "Enter through the addressee"
done
e2e_keys Enter
form_at_yes_no "Enter through the addressee"
e2e_type "N"
for f in "$F_PHONE" "$F_COMMENTS1" "$F_COMMENTS2"; do
  form_at "$f" "Enter through the addressee"
  e2e_keys Enter
done
form_at_envelope_window "the addressee's envelope"
e2e_keys Enter
form_back_to_empty_form "after the addressee's envelope"
e2e_wait_file_settled "$OUT" 0.5
SETUP="${E}&k10H${E}&l6D"
FULL="${E}*c6A${E}*c38B${E}*c0P${E}*p+15X"
HALF="${E}*p+21Y${E}*c6A${E}*c17B${E}*c0P${E}*p+15X${E}*p-21Y"
# 12345 and its check digit 5 (1+2+3+4+5 = 15): 1 00011 00101 00110 01001 01010 01010 1.
BARS="$FULL"
for p in 00011 00101 00110 01001 01010 01010; do
  for ((i = 0; i < 5; i++)); do
    if [ "${p:i:1}" = 1 ]; then BARS+="$FULL"; else BARS+="$HALF"; fi
  done
done
BARS+="$FULL"
# Column 60 - INT(22 / 2) = 49: the first street is the longest field.
{
  cat "$E2E_DIR/letter.prn"
  printf '%s' "${E}(8U" "${E}&l1O" "${E}&l2H" "${E}&l81A"
  printf '%s' "$SETUP" $'\n\n\n\n\n\n\n\n\n\n' "${E}&a49C" "JOHN Q PUBLIC"
  printf '%s' "$SETUP" $'\n' "${E}&a49C" "123 MAIN STREET APT 4B"
  printf '%s' "$SETUP" $'\n' "${E}&a49C" "SCHENECTADY FALLS, NY  12345"
  printf '%s' "$SETUP" "${E}&a18R" "${E}&a67C" "$BARS"
  printf '%s' "${E}E" $'\r'
} >"$E2E_DIR/expected.prn"
e2e_expect_file_bytes "the letter, then the addressee's envelope" "$OUT" "$E2E_DIR/expected.prn"
cmp -s "$E2E_HOME/ENV.DAT" "$E2E_DIR/book.0" || e2e_fail "the addressee was stored again"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

# Storing typed addresses in an empty directory: the first envelope creates
# ENV.DAT of exactly one 450-byte record laid out field by field; the same
# name and city again adds nothing; the same name with another city adds
# record 2 (here with a return address, which lands in its own fields). The
# address is stored before the envelope is asked for, so a cancelled envelope
# still stores it.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"
e2e_start
expect_main_screen
BOOK="$E2E_HOME/ENV.DAT"

e2e_expect_eq "ENV.DAT at start-up in an empty directory" "$(e2e_file_size "$BOOK")" 0

# F2 with an empty book comes straight back: no list, nothing printed.
form_at "$F_NAME" "start"
e2e_keys F2
e2e_wait_quiet 0.3
e2e_screen | grep -qF "[F2] - Choose to print" && e2e_fail "F2 showed a list for an empty book"
form_at "$F_NAME" "after F2 on an empty book"
e2e_expect_eq "printer output after F2 on an empty book" "$(e2e_file_size "$E2E_HOME/LPT1.PRN")" missing

# --- The first address --------------------------------------------------------
form_type_address "SMITH JOHN" "1 ELM ST" "" "ALBANY" "NY" "12207" "" N "5551234567" "NOTE ONE" ""
form_at_envelope_window "first address"
e2e_wait_text "Insert #10 Envelope" || e2e_fail "the envelope window does not ask for #10"
e2e_expect_eq "ENV.DAT while the envelope window asks" "$(e2e_file_size "$BOOK")" 450
e2e_keys Enter
form_back_to_empty_form "after printing the first envelope"
e2e_expect_eq "ENV.DAT after the first address" "$(e2e_file_size "$BOOK")" 450
RECORD1=(name="SMITH JOHN" street1="1 ELM ST" city=ALBANY state=NY zip=12207 number=1
  phone=5551234567 comments1="NOTE ONE")
expect_record "first address" "$BOOK" 1 "${RECORD1[@]}"
# Spot checks straight from the offsets: blank filling, "1" and two blanks.
e2e_expect_eq "bytes 0-31" "$(head -c 32 "$BOOK")" "SMITH JOHN                     1"
e2e_expect_eq "record number field (336-338)" "$(tail -c +337 "$BOOK" | head -c 3 | od -An -c | tr -s ' ')" " 1 "
e2e_expect_eq "phone field (339-353)" "$(tail -c +340 "$BOOK" | head -c 15)" "5551234567     "
cp "$BOOK" "$E2E_DIR/book.1"

# --- The same name and city again: nothing is stored ----------------------------
form_type_address "SMITH JOHN" "2 OAK AVE" "" "ALBANY" "NY" "12208" "" N "" "" ""
form_at_envelope_window "same name and city"
e2e_keys Escape   # cancel the envelope
form_back_to_empty_form "after cancelling the second envelope"
e2e_expect_eq "ENV.DAT after the same name and city" "$(e2e_file_size "$BOOK")" 450
cmp -s "$BOOK" "$E2E_DIR/book.1" || e2e_fail "the same name and city changed ENV.DAT"

# --- The same name with another city: record 2, with a return address ----------
form_type_address "SMITH JOHN" "5 PINE RD" "SUITE 2" "BOSTON" "ma" "021081234" "MS JONES" Y "5551234" "" "LAST"
if ! e2e_wait_text_at 12 35 "RETURN ADDRESS"; then
  e2e_fail "no RETURN ADDRESS window"
  e2e_done
fi
form_type_return_address "ACME CO" "9 MILL LN" "" "TROY" "NY" "12180" "SALES"
form_at_envelope_window "another city"
e2e_keys Escape   # the address is stored all the same
form_back_to_empty_form "after cancelling the third envelope"
e2e_expect_eq "ENV.DAT after the same name with another city" "$(e2e_file_size "$BOOK")" 900
expect_record "first address, after the second" "$BOOK" 1 "${RECORD1[@]}"
expect_record "same name, other city" "$BOOK" 2 name="SMITH JOHN" street1="5 PINE RD" \
  street2="SUITE 2" city=BOSTON state=ma zip=021081234 attn="MS JONES" flag=XX \
  rname="ACME CO" rstreet1="9 MILL LN" rcity=TROY rstate=NY rzip=12180 rattn=SALES \
  number=2 phone=5551234 comments2=LAST

# Only the first envelope was printed.
[ -s "$E2E_HOME/LPT1.PRN" ] || e2e_fail "the first envelope was not printed to LPT1.PRN"

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

# The address book on a file of five records (one of them deleted already):
# F2 lists the active ones sorted by name, then city, in character-code
# order; F3 marks the chosen record deleted in place and it leaves the list;
# F4 changes one record in place; F6 leaves only the active records,
# renumbered 1, 2, 3, and no ENV.NEW.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
source "$(dirname "$0")/address_list.sh"
e2e_init "$1"
BOOK="$E2E_HOME/ENV.DAT"

R_SMITH_BOSTON=(name="SMITH JOHN" street1="5 PINE RD" city=BOSTON state=MA zip=02108 phone=5551234)
R_ADAMS_ZOE=(name="adams zoe" street1="3 HILL ST" city=UTICA state=NY zip=13501 comments1="LOWER CASE")
R_ADAMS_MARY=(name="ADAMS MARY" street1="8 RIVER RD" street2="APT 2" city=TROY state=NY
  zip=121801234 attn="MR ADAMS" flag=XX rname="ACME CO" rstreet1="9 MILL LN" rcity=TROY
  rstate=NY rzip=12180 rattn=SALES phone=5559876543 comments1="FIRST" comments2="SECOND")
R_SMITH_ALBANY=(name="SMITH JOHN" street1="1 ELM ST" city=ALBANY state=NY zip=12207)
R_BAKER=(name="BAKER AL" city=ROME state=NY deleted=1)
{
  address_record "${R_SMITH_BOSTON[@]}" number=1
  address_record "${R_ADAMS_ZOE[@]}" number=2
  address_record "${R_ADAMS_MARY[@]}" number=3
  address_record "${R_SMITH_ALBANY[@]}" number=4
  address_record "${R_BAKER[@]}" number=5
} >"$BOOK"

e2e_start
expect_main_screen
form_at "$F_NAME" "start"


# --- F2: sorted by name, then city, by character codes -------------------------
open_list F2 "[F2] - Choose to print"
e2e_expect_text_at 10 17 "$(line "ADAMS MARY" TROY)"
e2e_expect_text_at 11 17 "$(line "SMITH JOHN" ALBANY)"
e2e_expect_text_at 12 17 "$(line "SMITH JOHN" BOSTON)"
e2e_expect_text_at 13 17 "$(line "adams zoe" UTICA)"
e2e_expect_text_at 14 15 "└"   # four lines: the box ends on row 14
e2e_screen | grep -q "BAKER" && e2e_fail "the deleted record is in the list"
e2e_keys Escape
e2e_wait_no_text "[F2] - Choose to print" || e2e_fail "Esc did not close the F2 list"
form_at "$F_NAME" "after Esc in the F2 list"
e2e_expect_eq "printer output after Esc in the F2 list" "$(e2e_file_size "$E2E_HOME/LPT1.PRN")" missing
cp "$BOOK" "$E2E_DIR/book.0"

# --- F3: SMITH JOHN in BOSTON is marked deleted ----------------------------------
open_list F3 "[F3] - Delete"
select_row 12
e2e_keys Enter
e2e_wait_no_text "[F3] - Delete" || e2e_fail "Enter did not close the F3 list"
form_at "$F_NAME" "after the deletion"
e2e_expect_eq "ENV.DAT after F3" "$(e2e_file_size "$BOOK")" 2250
expect_record "deleted by F3" "$BOOK" 1 "${R_SMITH_BOSTON[@]}" number=1 deleted=1
e2e_expect_eq "byte 0 of the deleted record" "$(head -c 1 "$BOOK" | od -An -tu1 | tr -d ' ')" 255
for n in 2 3 4 5; do
  cmp -s <(record_used_bytes "$BOOK" $n) <(record_used_bytes "$E2E_DIR/book.0" $n) ||
    e2e_fail "F3 changed record $n"
done

open_list F2 "[F2] - Choose to print"
e2e_expect_text_at 10 17 "$(line "ADAMS MARY" TROY)"
e2e_expect_text_at 11 17 "$(line "SMITH JOHN" ALBANY)"
e2e_expect_text_at 12 17 "$(line "adams zoe" UTICA)"
e2e_expect_text_at 13 15 "└"
e2e_screen | grep -q "BOSTON" && e2e_fail "the deleted address is still in the list"
e2e_keys Escape
form_at "$F_NAME" "after Esc in the F2 list"

# --- F4: ADAMS MARY gets a new first street, in place ------------------------------
open_list F4 "[F4] - Modify"
select_row 10
e2e_keys Enter
e2e_wait_no_text "[F4] - Modify" || e2e_fail "Enter did not close the F4 list"
form_at "$F_NAME" "the modify screen"
e2e_wait_no_text "PRINT ENVELOPE" || e2e_fail "the modify screen shows the main screen's title"
e2e_expect_text_at 9 30 "ADAMS MARY "
e2e_expect_text_at 10 30 "8 RIVER RD "
e2e_expect_text_at 13 51 "12180-1234"
e2e_expect_text_at 16 30 "XX"
e2e_keys Enter
form_at "$F_STREET1" "modify: Street (1)"
e2e_keys M-c
e2e_type "77 NEW RD"
e2e_keys Enter
for f in "$F_STREET2" "$F_CITY" "$F_STATE" "$F_ZIP" "$F_ATTN"; do
  form_at "$f" "modify: Enter through"
  e2e_keys Enter
done
form_at_yes_no "modify: Return Addr"
e2e_keys Enter   # yes, as stored: the return address comes next
for f in "$F_PHONE" "$F_COMMENTS1" "$F_COMMENTS2"; do
  form_at "$f" "modify: Enter through"
  e2e_keys Enter
done
if ! e2e_wait_text_at 12 35 "RETURN ADDRESS"; then
  e2e_fail "modify: no RETURN ADDRESS window for a record with a return address"
  e2e_done
fi
form_at "14 32" "modify: return Name"
e2e_expect_text_at 14 32 "ACME CO "   # the stored return address
for cell in "15 32" "16 32" "17 32" "18 32" "18 53" "19 32"; do
  e2e_keys Enter
  form_at "$cell" "modify: Enter through the return address"
done
e2e_keys Enter
e2e_wait_no_text "RETURN ADDRESS" || e2e_fail "modify: the RETURN ADDRESS window stayed"
e2e_wait_text "PRINT ENVELOPE" || e2e_fail "the main screen did not come back after F4"
form_at "$F_NAME" "after the modification"
e2e_expect_eq "ENV.DAT after F4" "$(e2e_file_size "$BOOK")" 2250
R_ADAMS_MARY_NEW=("${R_ADAMS_MARY[@]}" street1="77 NEW RD")
expect_record "changed by F4" "$BOOK" 3 "${R_ADAMS_MARY_NEW[@]}" number=3
expect_record "deleted record after F4" "$BOOK" 1 "${R_SMITH_BOSTON[@]}" number=1 deleted=1
for n in 2 4 5; do
  cmp -s <(record_used_bytes "$BOOK" $n) <(record_used_bytes "$E2E_DIR/book.0" $n) ||
    e2e_fail "F4 changed record $n"
done
e2e_expect_eq "printer output after F3 and F4" "$(e2e_file_size "$E2E_HOME/LPT1.PRN")" missing

# --- F6: the active records, renumbered --------------------------------------------
e2e_keys F6
e2e_wait_file_size "$BOOK" 1350 || e2e_fail "F6 did not shrink ENV.DAT to three records"
e2e_wait_no_text "SYSTEM WORKING" || e2e_fail "the clean-up panel stayed"
form_at "$F_NAME" "after F6"
e2e_expect_eq "ENV.DAT after F6" "$(e2e_file_size "$BOOK")" 1350
expect_record "F6, record 1" "$BOOK" 1 "${R_ADAMS_ZOE[@]}" number=1
expect_record "F6, record 2" "$BOOK" 2 "${R_ADAMS_MARY_NEW[@]}" number=2
expect_record "F6, record 3" "$BOOK" 3 "${R_SMITH_ALBANY[@]}" number=3
[ -e "$E2E_HOME/ENV.NEW" ] && e2e_fail "ENV.NEW is left after F6"

open_list F2 "[F2] - Choose to print"
e2e_expect_text_at 10 17 "$(line "ADAMS MARY" TROY)"
e2e_expect_text_at 11 17 "$(line "SMITH JOHN" ALBANY)"
e2e_expect_text_at 12 17 "$(line "adams zoe" UTICA)"
e2e_keys Escape
form_at "$F_NAME" "after Esc in the F2 list"

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

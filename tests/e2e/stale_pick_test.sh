# Two torbs on one book: while A's list shows ANN ADAMS, B deletes her and
# stores BOB BAKER, who takes her place in the file. A's Enter on ANN must
# not print, delete or open BOB: A says what happened, touches nothing and
# lists the book as it is now. The same for a letter of A's delete list
# that B deleted and replaced by another.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
source "$(dirname "$0")/letter_records.sh"
source "$(dirname "$0")/letter_menu.sh"
e2e_init "$1"
BOOK="$E2E_HOME/ENV.DAT"
LETTERS="$E2E_HOME/ENVLTR.DAT"

R_ANN=(name="ANN ADAMS" street1="1 ELM ST" city=ROME state=NY zip=13440)
R_BOB=(name="BOB BAKER" street1="2 OAK ST" city=TROY state=NY zip=12180)
line() { printf '%-31s│%-14s' "$1" "$2"; }

address_record "${R_ANN[@]}" number=1 >"$BOOK"
letter_record LETA 1 "Letter A." >"$LETTERS"

for s in other e2e; do
  e2e_use "$s"
  e2e_start "TORB_LPT1=file:$E2E_DIR/lpt1-$s"
  expect_main_screen
  form_at "$F_NAME" "$s at start"
done
PRINTED_A="$E2E_DIR/lpt1-e2e"

# B deletes ANN with F3 and stores BOB, who becomes record 1.
b_replaces_ann() {
  e2e_use other
  e2e_keys F3
  e2e_wait_text_at 21 15 "[F3] - Delete" || e2e_fail "B: no F3 list"
  e2e_wait_quiet 0.2
  e2e_keys Enter
  form_at "$F_NAME" "B after deleting ANN"
  form_type_address "BOB BAKER" "2 OAK ST" "" "TROY" "NY" "12180" "" N "" "" ""
  form_at_envelope_window "B's store of BOB"
  e2e_keys Escape
  form_back_to_empty_form "B after storing BOB"
  expect_record "BOB in ANN's place" "$BOOK" 1 "${R_BOB[@]}" number=1
  e2e_use e2e
}

for case in "F2:[F2] - Choose to print" "F3:[F3] - Delete" "F4:[F4] - Modify"; do
  key="${case%%:*}" title="${case#*:}"
  address_record "${R_ANN[@]}" number=1 >"$BOOK"
  e2e_keys "$key"
  e2e_wait_text_at 21 15 "$title" || { e2e_fail "A: $key did not open its list"; e2e_done; }
  e2e_wait_text_at 10 17 "$(line "ANN ADAMS" ROME)" || e2e_fail "A's $key list does not show ANN"
  b_replaces_ann
  e2e_keys Enter
  e2e_wait_text "ANN ADAMS was changed or deleted by another torb" ||
    e2e_fail "$key: no message about ANN"
  e2e_expect_text_at 12 29 "OCCURED AT ChooseAddress"
  e2e_keys Escape
  e2e_wait_text_at 21 15 "$title" || e2e_fail "$key: the list was not shown again"
  e2e_wait_text_at 10 17 "$(line "BOB BAKER" TROY)" || e2e_fail "$key: the list again does not show BOB"
  e2e_keys Escape
  form_at "$F_NAME" "A after its $key list"
  e2e_wait_text_at 9 30 "$(printf '%31s' '')" || e2e_fail "$key: BOB came onto A's form"
  expect_record "$key: BOB untouched" "$BOOK" 1 "${R_BOB[@]}" number=1
  e2e_expect_eq "$key: ENV.DAT holds BOB alone" "$(e2e_file_size "$BOOK")" 450
  e2e_expect_eq "$key: nothing printed by A" "$(cat "$PRINTED_A" 2>/dev/null)" ""
done

# --- Letters: A's delete list shows LETA; B deletes it and creates LETB ----------------
e2e_keys F7
in_menu "A's F7"
choose_item "Delete a letter"
letter_list "A's deletion"
e2e_expect_text_at 10 21 "LETA"

e2e_use other
e2e_keys F7
in_menu "B's F7"
choose_item "Delete a letter"
letter_list "B's deletion"
e2e_keys Enter
wait_letter_deleted "$LETTERS" 1 || e2e_fail "B's deletion of LETA is not on file"
e2e_keys Escape
in_menu "B after its deletion"
choose_item "Create a letter"
e2e_wait_cursor 9 48 || e2e_fail "B: the cursor is not on the letter name"
e2e_type "LETB"
e2e_keys Enter
e2e_wait_text "│Mode=OverStrike│" || e2e_fail "B: no editor for LETB"
e2e_type "Letter B."
e2e_keys F10
e2e_wait_no_text "Mode=OverStrike" || e2e_fail "F10 did not close B's editor"
letter_record LETB 1 "Letter B." >"$E2E_DIR/letb.dat"
for ((i = 0; i < 100; i++)); do
  cmp -s "$LETTERS" "$E2E_DIR/letb.dat" && break
  sleep 0.05
done
e2e_expect_file_bytes "LETB in LETA's place" "$LETTERS" "$E2E_DIR/letb.dat"
in_menu "B after Create"
e2e_use e2e

e2e_keys Enter  # LETA, as A's list shows it
e2e_wait_text "LETA was changed or deleted by another torb" || e2e_fail "no message about LETA"
e2e_expect_text_at 12 30 "OCCURED AT DeleteLetter"
e2e_keys Escape
letter_list "A's list again"
e2e_wait_text_at 10 21 "LETB" || e2e_fail "A's list again does not show LETB"
e2e_keys Escape
in_menu "A after its deletion"
e2e_expect_file_bytes "LETB untouched" "$LETTERS" "$E2E_DIR/letb.dat"

leave_menu_and_torb e2e other
e2e_done

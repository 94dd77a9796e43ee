# Two torbs on one address book. A and B start on a file of five records,
# two of them deleted. Each time B cleans the file up (F6 replaces ENV.DAT),
# A, still holding the index of the old file, modifies, deletes and stores an
# address: every change lands in the cleaned file, on the record that holds
# that address now, and A's own list shows it. Then a store by A waits while
# another program holds the file's lock and lands after it; a lock held past
# the wait gets a clear message and changes nothing.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"
BOOK="$E2E_HOME/ENV.DAT"
command -v flock >/dev/null 2>&1 || { echo "SKIP: no flock"; exit 77; }

R_ANN=(name="ANN LEE" street1="1 ELM ST" city=ROME state=NY zip=13440)
R_BOB=(name="BOB RAY" city=TROY state=NY deleted=1)
R_CAROL=(name="CAROL DIX" street1="3 OAK AVE" city=UTICA state=NY zip=13501 phone=5551234)
R_DAN=(name="DAN FOX" city=ALBANY state=NY deleted=1)
R_EVE=(name="EVE GRAY" street1="5 PINE RD" city=OSWEGO state=NY zip=13126)
{
  address_record "${R_ANN[@]}" number=1
  address_record "${R_BOB[@]}" number=2
  address_record "${R_CAROL[@]}" number=3
  address_record "${R_DAN[@]}" number=4
  address_record "${R_EVE[@]}" number=5
} >"$BOOK"

line() { printf '%-31s│%-14s' "$1" "$2"; }

e2e_use other
e2e_start
expect_main_screen
e2e_use e2e
e2e_start
expect_main_screen
form_at "$F_NAME" "A at start"

# B presses F6; the file is replaced by one of SIZE bytes.
b_cleans_up() {
  e2e_use other
  form_at "$F_NAME" "B before F6"
  local inode
  inode="$(stat -c %i "$BOOK")"
  e2e_keys F6
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(stat -c %i "$BOOK")" != "$inode" ] && break
    sleep 0.05
  done
  e2e_expect_eq "B's clean-up replaced ENV.DAT" "$([ "$(stat -c %i "$BOOK")" != "$inode" ] && echo yes)" yes
  e2e_expect_eq "ENV.DAT after B's clean-up" "$(e2e_file_size "$BOOK")" "$1"
  e2e_wait_no_text "SYSTEM WORKING" || e2e_fail "B's clean-up panel stayed"
  form_at "$F_NAME" "B after F6"
  e2e_use e2e
}

# Opens the list with KEY, waits for TITLE and moves the bar to the line of
# NAME and CITY.
open_list_at() {
  e2e_keys "$1"
  e2e_wait_text_at 21 15 "$2" || { e2e_fail "$1 did not open the list"; e2e_done; }
  e2e_wait_quiet 0.2
  local want
  want="$(line "$3" "$4" | sed 's/ *$//')"
  e2e_move_bar_to "$want" Down 10 20 16 62 || { e2e_fail "no bar on '$want'"; e2e_done; }
}

# Waits until the shell condition holds; false after the timeout.
wait_until() {
  local i
  e2e_bound
  for ((i = 0; i < E2E_BOUND * 20; i++)); do
    eval "$1" && return 0
    sleep 0.05
  done
  e2e_gave_up "$1"
}

# The names on file, sorted, deleted records marked with a leading "-".
names_on_file() {
  local n
  for ((n = 1; n <= $(($(e2e_file_size "$BOOK") / RECORD_LENGTH)); n++)); do
    record_used_bytes "$BOOK" $n | head -c 31 | LC_ALL=C sed 's/^\xff/-/; s/ *$//'
    echo
  done | LC_ALL=C sort | tr '\n' ','
}

# --- B cleans up, then A modifies CAROL: her new city lands in the cleaned file ---
b_cleans_up 1350
open_list_at F4 "[F4] - Modify" "CAROL DIX" UTICA
e2e_keys Enter
form_at "$F_NAME" "A's modify screen"
e2e_expect_text_at 9 30 "CAROL DIX "
for f in "$F_STREET1" "$F_STREET2" "$F_CITY"; do
  e2e_keys Enter
  form_at "$f" "A: Enter to the City"
done
e2e_keys M-c
e2e_type "ITHACA"
e2e_keys NPage
e2e_wait_text "PRINT ENVELOPE" || e2e_fail "the main screen did not come back after A's F4"
form_at "$F_NAME" "A after the modification"
e2e_expect_eq "ENV.DAT after A's modification" "$(e2e_file_size "$BOOK")" 1350
expect_record "A's change, on CAROL's new place" "$BOOK" 2 "${R_CAROL[@]}" city=ITHACA number=2
expect_record "ANN untouched" "$BOOK" 1 "${R_ANN[@]}" number=1
expect_record "EVE untouched" "$BOOK" 3 "${R_EVE[@]}" number=3

open_list_at F2 "[F2] - Choose to print" "ANN LEE" ROME
e2e_expect_text_at 10 17 "$(line "ANN LEE" ROME)"
e2e_expect_text_at 11 17 "$(line "CAROL DIX" ITHACA)"
e2e_expect_text_at 12 17 "$(line "EVE GRAY" OSWEGO)"
e2e_keys Escape
form_at "$F_NAME" "A after its F2 list"

# --- B cleans up again, then A deletes EVE ------------------------------------------
b_cleans_up 1350
open_list_at F3 "[F3] - Delete" "EVE GRAY" OSWEGO
e2e_keys Enter
e2e_wait_no_text "[F3] - Delete" || e2e_fail "Enter did not close A's F3 list"
form_at "$F_NAME" "A after the deletion"
expect_record "EVE deleted in the cleaned file" "$BOOK" 3 "${R_EVE[@]}" number=3 deleted=1
expect_record "CAROL kept" "$BOOK" 2 "${R_CAROL[@]}" city=ITHACA number=2

# --- B cleans up again, then A types and prints a new address -------------------------
b_cleans_up 900
form_type_address "FAY HUNT" "7 LAKE DR" "" "GENEVA" "NY" "14456" "" N "" "" ""
form_at_envelope_window "A's new address"
e2e_keys Enter
form_back_to_empty_form "A after printing"
e2e_expect_eq "ENV.DAT after A's store" "$(e2e_file_size "$BOOK")" 1350
expect_record "A's new address in the cleaned file" "$BOOK" 3 name="FAY HUNT" street1="7 LAKE DR" \
  city=GENEVA state=NY zip=14456 number=3

# --- A stores while the lock is held: it waits and stores after the holder ----------
flock -o -x "$BOOK" sh -c 'touch "$1"; sleep 1.5; touch "$2"' sh "$E2E_DIR/held" "$E2E_DIR/let-go" &
holder=$!
e2e_wait_file "$E2E_DIR/held" || e2e_fail "the lock holder did not start"
form_type_address "GUS IVES" "" "" "ELMIRA" "NY" "14901" "" N "" "" ""
e2e_wait_text "SYSTEM WORKING" 2 || e2e_fail "no sign on the screen while A waits for the lock"
[ -e "$E2E_DIR/let-go" ] && e2e_fail "the holder let go before the wait could be seen"
form_at_envelope_window "A's store after the lock was let go"
[ -e "$E2E_DIR/let-go" ] || e2e_fail "A stored while another program held the lock"
e2e_keys Escape
form_back_to_empty_form "A after the store that waited"
e2e_expect_eq "ENV.DAT after the store that waited" "$(e2e_file_size "$BOOK")" 1800
expect_record "the address stored after the wait" "$BOOK" 4 name="GUS IVES" city=ELMIRA state=NY \
  zip=14901 number=4
wait "$holder"

# --- B deletes and cleans up while A stores, all behind a holder: nothing is lost -----
flock -o -x "$BOOK" sh -c 'touch "$1"; sleep 1' sh "$E2E_DIR/held2" &
holder=$!
e2e_wait_file "$E2E_DIR/held2" || e2e_fail "the second lock holder did not start"
e2e_use other
open_list_at F3 "[F3] - Delete" "ANN LEE" ROME
e2e_keys Enter  # the deletion waits for the holder
e2e_keys F6     # typed ahead: the clean-up follows it
e2e_use e2e
form_type_address "HAL JOY" "" "" "OLEAN" "NY" "14760" "" N "" "" ""
form_at_envelope_window "A's store in the race"
e2e_keys Escape
form_back_to_empty_form "A after the race"
wait "$holder"
# Whatever the order of A's store and B's clean-up, ANN is gone for good and
# every other address is on file once.
wait_until '[ "$(names_on_file)" = "CAROL DIX,FAY HUNT,GUS IVES,HAL JOY," ]' ||
  e2e_fail "names on file after the race: $(names_on_file)"
e2e_use other
e2e_wait_no_text "SYSTEM WORKING" || e2e_fail "B's clean-up panel stayed"
form_at "$F_NAME" "B after the race"
e2e_use e2e

# --- A lock held past the wait: a clear message, nothing stored ------------------------
cp "$BOOK" "$E2E_DIR/book.before"
flock -o -x "$BOOK" sh -c 'touch "$1"; exec sleep 8' sh "$E2E_DIR/held3" &
holder=$!
e2e_wait_file "$E2E_DIR/held3" || e2e_fail "the third lock holder did not start"
form_type_address "IDA KENT" "" "" "OLEAN" "NY" "14760" "" N "" "" ""
e2e_wait_text "Address not stored - another torb is changing ENV.DAT, try again." 12 ||
  e2e_fail "no message about the held lock"
e2e_wait_text "OCCURED AT Print envelope" 1 || e2e_fail "the message does not say where"
cmp -s "$BOOK" "$E2E_DIR/book.before" || e2e_fail "ENV.DAT changed although the lock was held"
e2e_keys Escape   # the error screen; the envelope is still offered
form_at_envelope_window "after the message"
e2e_keys Escape
form_back_to_empty_form "after the held lock"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null

for s in e2e other; do
  e2e_use "$s"
  e2e_keys Escape
  e2e_expect_eq "exit status of $s" "$(e2e_wait_exit)" 0
done
e2e_done

# With a sender kept (torb sender), "Y" at "Return Addr:" opens the RETURN
# ADDRESS window filled with the sender; what the user leaves there (here
# the name typed over) is what the envelope prints and the record keeps,
# and the sender stays as it was: the next address starts with it again.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"

(cd "$E2E_HOME" && "$E2E_TORB" sender --name "CARA DIAZ" --street "12 ELM ST" \
  --street2 "UNIT 5" --city BOULDER --state CO --zip 803011234 --attention "FRONT DESK" \
  >"$E2E_DIR/sender.out" 2>"$E2E_DIR/sender.err")
e2e_expect_eq "exit status of torb sender" "$?" 0
cp "$E2E_HOME/SENDER.CFG" "$E2E_DIR/sender.before"

# The RETURN ADDRESS window, open on its Name field, showing the sender.
expect_sender_window() {
  if ! e2e_wait_text_at 12 35 "RETURN ADDRESS"; then
    e2e_fail "$1: no RETURN ADDRESS window"
    e2e_done
  fi
  form_at "14 32" "$1: the return Name field"
  e2e_expect_text_at 14 32 "$(printf '%-31s' 'CARA DIAZ')"
  e2e_expect_text_at 15 32 "$(printf '%-31s' '12 ELM ST')"
  e2e_expect_text_at 16 32 "$(printf '%-31s' 'UNIT 5')"
  e2e_expect_text_at 17 32 "$(printf '%-31s' 'BOULDER')"
  e2e_expect_text_at 18 32 "CO"
  e2e_expect_text_at 18 53 "80301-1234"
  e2e_expect_text_at 19 32 "$(printf '%-31s' 'FRONT DESK')"
}

e2e_start
expect_main_screen
form_type_address "JOHN Q PUBLIC" "123 MAIN ST" "" "ALBANY" "NY" "12345" "" Y "" "" ""
expect_sender_window "the first address"
e2e_type "DORA"   # over CARA
e2e_keys Enter
for cell in "15 32" "16 32" "17 32" "18 32" "18 53" "19 32"; do
  form_at "$cell" "Enter through the return address"
  e2e_keys Enter
done
form_at_envelope_window "after the return address"
e2e_keys Enter
form_back_to_empty_form "after the envelope"

# The next address starts with the sender again.
form_type_address "MARY ROE" "9 OAK AVE" "" "TROY" "NY" "12180" "" Y "" "" ""
expect_sender_window "the second address"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0

expect_record "the stored address" "$E2E_HOME/ENV.DAT" 1 name="JOHN Q PUBLIC" \
  street1="123 MAIN ST" city=ALBANY state=NY zip=12345 flag=XX rname="DORA DIAZ" \
  rstreet1="12 ELM ST" rstreet2="UNIT 5" rcity=BOULDER rstate=CO rzip=803011234 \
  rattn="FRONT DESK" number=1
e2e_expect_eq "ENV.DAT size (one address)" "$(e2e_file_size "$E2E_HOME/ENV.DAT")" 450
grep -q "DORA DIAZ" "$E2E_HOME/LPT1.PRN" || e2e_fail "the envelope does not print DORA DIAZ"
grep -q "BOULDER, CO  803011234" "$E2E_HOME/LPT1.PRN" ||
  e2e_fail "the envelope does not print the sender's city line"
cmp -s "$E2E_HOME/SENDER.CFG" "$E2E_DIR/sender.before" || e2e_fail "SENDER.CFG changed"
e2e_done

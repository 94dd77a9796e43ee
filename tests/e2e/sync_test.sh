# torb sync against a real CardDAV server (radicale, tests/sync/radicale.sh),
# as a user works with it: the server's cards come into the book (one
# abroad does not); an address changed with F4, one deleted with F3 and one
# typed on the main screen go to the server, every line of the changed card
# but its street as the server had kept it, the card not in the book left
# alone; a change, a new card and a deletion on the server come into the
# book in place; a change on both sides keeps the server's version and
# saves torb's in ENVSYNC.VCF; a dry run changes nothing and the sync after
# it does what it said; F6 keeps the records' links; a book moved away
# empties nothing on the server; a wrong password, a server error and a
# server that is gone fail without touching the book;
# HTTPS with the server's own CA in TORB_CA_FILE, and without it.
# Skipped (77) without tmux or radicale.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
source "$(dirname "$0")/address_list.sh"
e2e_init "$1"
# shellcheck source=../sync/radicale.sh
source "$(dirname "$0")/../sync/radicale.sh"
radicale_skip_if_missing
BOOK="$E2E_HOME/ENV.DAT"
STATE="$E2E_HOME/ENVSYNC.DAT"
SIDE="$E2E_HOME/ENVSYNC.VCF"
BOOK_PATH=/alice/book/
: >"$E2E_DIR/empty"

radicale_start || { e2e_fail "radicale did not start"; e2e_done; }
radicale_user alice secret
radicale_mkbook alice secret "$BOOK_PATH" || { e2e_fail "no address book on the server"; e2e_done; }

# Writes a card from the lines given, CRLF-terminated as servers keep them.
card() {
  printf '%s\r\n' "$@"
}

# Puts the card of the lines given at /alice/book/NAME.vcf.
put_card() {
  local name="$1"
  shift
  card "$@" >"$E2E_DIR/$name.vcf"
  radicale_put alice secret "$BOOK_PATH$name.vcf" "$E2E_DIR/$name.vcf" ||
    e2e_fail "the server did not take $name.vcf"
}

# Prints the server's card NAME.vcf, one line a line, without the CR;
# "status N" when the server does not answer 200.
get_card() {
  local status
  status="$(radicale_request alice secret GET "$BOOK_PATH$1.vcf")"
  if [ "$status" != 200 ]; then
    echo "status $status"
    return
  fi
  tr -d '\r' <"$RADICALE_DIR/last-body"
}

# The collection and its cards with their ETags, "HREF ETAG" a line, as the
# server lists them.
listing() {
  radicale_request alice secret PROPFIND "$BOOK_PATH" -H 'Depth: 1' \
    --data-binary '<?xml version="1.0"?><propfind xmlns="DAV:"><prop><getetag/></prop></propfind>' \
    >"$E2E_DIR/listing.status"
  python3 -c '
import sys, xml.etree.ElementTree as tree
for r in tree.parse(sys.argv[1]).getroot().iter("{DAV:}response"):
    tag = r.find(".//{DAV:}getetag")
    print(r.find("{DAV:}href").text, "" if tag is None else tag.text)
' "$RADICALE_DIR/last-body" | sort
}

# Runs torb sync ARGS... with the password in the environment (more
# NAME=VALUE settings before "--"): its standard error goes to
# $E2E_DIR/sync.err, the exit status is printed (124 when it hangs for a
# minute).
sync_run() {
  local -a settings=(TORB_CARDDAV_PASSWORD=secret)
  while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
    settings+=("$1")
    shift
  done
  shift
  timeout 60 env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$E2E_DIR" LANG=C.UTF-8 "${settings[@]}" \
    "$E2E_TORB" --data-dir "$E2E_HOME" sync "$@" >"$E2E_DIR/sync.out" 2>"$E2E_DIR/sync.err" <"$E2E_DIR/empty"
  echo $?
}

# The report of the last sync is exactly the lines given.
expect_report() {
  local label="$1"
  shift
  local want
  want="$(printf '%s\n' "$@")"
  if [ "$(cat "$E2E_DIR/sync.err")" != "$want" ]; then
    e2e_fail "$label: the report differs"
    diff <(printf '%s\n' "$want") "$E2E_DIR/sync.err" | sed 's/^/    /'
  fi
}

# Waits until FILE holds a line with TEXT; false after the timeout.
wait_file_text() {
  local i
  e2e_bound
  for ((i = 0; i < E2E_BOUND * 20; i++)); do
    grep -qF -- "$2" "$1" 2>>"$E2E_DIR/quiet.log" && return 0
    sleep 0.05
  done
  e2e_gave_up "\"$2\" in $1"
}

# Opens the F3 or F4 list and moves the bar to NAME in CITY.
open_list_on() {
  open_list "$1" "$2"
  local want
  want="$(line "$3" "$4" | sed 's/ *$//')"
  e2e_move_bar_to "$want" Down 10 20 16 62 || { e2e_fail "no bar on '$want'"; e2e_done; }
}

# F4 on NAME in CITY: the first street becomes STREET, PgDn stores it.
modify_street() {
  open_list_on F4 "[F4] - Modify" "$1" "$2"
  e2e_keys Enter
  e2e_wait_no_text "[F4] - Modify" || e2e_fail "Enter did not close the F4 list"
  form_at "$F_NAME" "the modify screen of $1"
  e2e_expect_text_at 9 30 "$1 "
  e2e_keys Enter
  form_at "$F_STREET1" "modify $1: Street (1)"
  e2e_keys M-c
  e2e_type "$3"
  e2e_keys NPage
  e2e_wait_text "PRINT ENVELOPE" || e2e_fail "the main screen did not come back after F4 on $1"
  form_at "$F_NAME" "after F4 on $1"
}

# Starts the full-screen torb on the book.
start_torb() {
  e2e_stop
  e2e_start
  expect_main_screen
  form_at "$F_NAME" "start"
}

# Leaves the full-screen torb.
leave_torb() {
  e2e_keys Escape
  e2e_expect_eq "exit status of the full-screen torb" "$(e2e_wait_exit)" 0
}

# --- 1. the server's cards ------------------------------------------------------
# Dana: a US address, a phone number written as people write them, a note
# longer than a comment line, and much that torb does not keep: an e-mail address,
# a photo folded over several lines, a note, a property of the program
# that wrote the card, a second address abroad; both addresses grouped
# with a label, as Apple's programs write them.
DANA_PHOTO=(
  "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////////////////"
  " ////////////////////////////////////////////////////////////////wgALCAABAAEB"
  " AREA/8QAFBABAAAAAAAAAAAAAAAAAAAAAP/aAAgBAQABPxA="
)
dana_card() {  # STREET CITY
  card BEGIN:VCARD VERSION:3.0 UID:dana-1 "FN:Dana Lee" "N:Lee;Dana;;;" \
    "EMAIL;TYPE=work:dana@example.com" "item2.ADR;TYPE=home:;;$1;$2;IL;62701;USA" \
    'item2.X-ABLabel:_$!<Home>!$_' \
    "item1.ADR;TYPE=work:;;Hauptstr. 5;Berlin;;10115;Germany" "item1.X-ABLabel:Office" \
    'NOTE:Met at the fair\, 2019 - longer than a comment line' \
    'TEL;TYPE=cell:+1 (217) 555-0134' "X-MAILER-ID:4711" "${DANA_PHOTO[@]}" END:VCARD
}
dana_card "12 Oak St" Springfield >"$E2E_DIR/dana.vcf"
radicale_put alice secret "${BOOK_PATH}dana.vcf" "$E2E_DIR/dana.vcf" || e2e_fail "no card for Dana"
put_card bob BEGIN:VCARD VERSION:3.0 UID:bob-1 "FN:Bob Stone" "N:Stone;Bob;;;" \
  "ADR;TYPE=home:;;5 Pine Rd;Boston;MA;02108;USA" END:VCARD
put_card kurt BEGIN:VCARD VERSION:3.0 UID:kurt-1 "FN:Kurt Meier" "N:Meier;Kurt;;;" \
  "ADR;TYPE=home:;;Lindenweg 3;Hamburg;;20095;Germany" END:VCARD
# Dana's card as the server keeps it (it orders and unfolds the lines):
# what torb must leave alone is compared with this.
get_card dana >"$E2E_DIR/dana.reference"
grep -q '^UID:dana-1$' "$E2E_DIR/dana.reference" || e2e_fail "the server did not give Dana's card back"

# --- 2. the first sync: Dana and Bob come into the book, Kurt does not -----------
e2e_expect_eq "first sync: exit status" "$(sync_run -- "$RADICALE_URL$BOOK_PATH" --user alice)" 0
expect_report "first sync" \
  "torb sync: to the book: Bob Stone: stored" \
  "torb sync: to the book: Dana Lee: stored" \
  "torb sync: to the book: Kurt Meier: skipped - the address is in Germany, outside the US checks of State and ZIP" \
  "torb sync: 2 stored, 0 updated, 0 deleted in the book; 0 new, 0 updated, 0 deleted on the server; 0 conflicts; the book holds 2 addresses"
R_BOB=(name="Bob Stone" street1="5 Pine Rd" city=Boston state=MA zip=02108)
R_DANA=(name="Dana Lee" street1="12 Oak St" city=Springfield state=IL zip=62701
  phone=12175550134 comments1="Met at the fair, 2019 - longer")
e2e_expect_eq "ENV.DAT after the first sync" "$(e2e_file_size "$BOOK")" 900
expect_record "Bob from the server" "$BOOK" 1 "${R_BOB[@]}" number=1
expect_record "Dana from the server" "$BOOK" 2 "${R_DANA[@]}" number=2
[ -f "$STATE" ] || e2e_fail "no ENVSYNC.DAT after the first sync"

# --- 3. F4 on Dana, F3 on Bob; then `torb sync` alone takes them to the server ----
start_torb
modify_street "Dana Lee" Springfield "40 Elm Ave"
open_list_on F3 "[F3] - Delete" "Bob Stone" Boston
e2e_keys Enter
e2e_wait_no_text "[F3] - Delete" || e2e_fail "Enter did not close the F3 list"
form_at "$F_NAME" "after F3 on Bob"
# A new address typed on the main screen is stored before the envelope is
# asked for; the envelope is cancelled.
form_type_address "Gus Hall" "6 Main St" "" Troy NY 12180 "" N 5185550199 "" ""
form_at_envelope_window "Gus Hall"
e2e_type "-"
form_back_to_empty_form "Gus Hall"
leave_torb
expect_record "Dana after F4" "$BOOK" 2 "${R_DANA[@]}" street1="40 Elm Ave" number=2
expect_record "Bob after F3" "$BOOK" 1 "${R_BOB[@]}" number=1 deleted=1
listing >"$E2E_DIR/listing.before"

e2e_expect_eq "second sync: exit status" "$(sync_run --)" 0
expect_report "second sync (URL and user kept)" \
  "torb sync: to the server: Bob Stone: deleted" \
  "torb sync: to the server: Dana Lee: updated" \
  "torb sync: to the server: Gus Hall: new card" \
  "torb sync: 0 stored, 0 updated, 0 deleted in the book; 1 new, 1 updated, 1 deleted on the server; 0 conflicts; the book holds 2 addresses"
get_card dana >"$E2E_DIR/dana.after"
# Only the US address changed, and in it only the street.
sed 's/^item2.ADR;TYPE=home:;;12 Oak St;/item2.ADR;TYPE=home:;;40 Elm Ave;/' "$E2E_DIR/dana.reference" \
  >"$E2E_DIR/dana.expected"
grep -q '^item2.ADR;TYPE=home:;;40 Elm Ave;Springfield;IL;62701;USA$' "$E2E_DIR/dana.expected" ||
  e2e_fail "the reference card has no US address line to change"
if ! cmp -s "$E2E_DIR/dana.expected" "$E2E_DIR/dana.after"; then
  e2e_fail "Dana's card on the server after the sync differs from the card as put, new street aside"
  diff "$E2E_DIR/dana.expected" "$E2E_DIR/dana.after" | sed 's/^/    /'
fi
e2e_expect_eq "Bob's card after the sync" "$(get_card bob)" "status 404"
# Gus went to the server as a new card; Kurt's card, not in the book, was
# left alone.
listing >"$E2E_DIR/listing.after"
grep -F "${BOOK_PATH}kurt.vcf " "$E2E_DIR/listing.before" >"$E2E_DIR/kurt.before"
grep -qxFf "$E2E_DIR/kurt.before" "$E2E_DIR/listing.after" || e2e_fail "the sync changed Kurt's card"
GUS="$(grep -v -e "^$BOOK_PATH " -e "/dana.vcf " -e "/kurt.vcf " "$E2E_DIR/listing.after" | cut -d' ' -f1)"
e2e_expect_eq "cards on the server after the second sync" "$(wc -l <"$E2E_DIR/listing.after")" 4
GUS="$(basename -- "$GUS" .vcf)"
get_card "$GUS" >"$E2E_DIR/gus.card"
grep -q '^UID:.' "$E2E_DIR/gus.card" || e2e_fail "Gus's new card has no UID"
# In the version of the collection's other cards.
e2e_expect_eq "Gus's new card" "$(grep -v '^UID:' "$E2E_DIR/gus.card")" "$(printf '%s\n' \
  BEGIN:VCARD VERSION:3.0 "PRODID:-//torb//torb//EN" "ADR;TYPE=home:;;6 Main St;Troy;NY;12180;" \
  "FN:Gus Hall" "N:Hall;Gus;;;" "TEL;TYPE=voice:5185550199" END:VCARD)"
R_GUS=(name="Gus Hall" street1="6 Main St" city=Troy state=NY zip=12180 phone=5185550199)
expect_record "Gus after the sync" "$BOOK" 3 "${R_GUS[@]}" number=3
expect_record "Dana after the second sync" "$BOOK" 2 "${R_DANA[@]}" street1="40 Elm Ave" number=2

# --- 4. a change and a deletion on the server ----------------------------------
dana_card "7 Lake Dr" Springfield >"$E2E_DIR/dana.vcf"
radicale_put alice secret "${BOOK_PATH}dana.vcf" "$E2E_DIR/dana.vcf" || e2e_fail "no new card for Dana"
put_card eve BEGIN:VCARD VERSION:3.0 UID:eve-1 "FN:Eve Park" "N:Park;Eve;;;" \
  "ADR;TYPE=home:;;9 Bay St;Albany;NY;12207;USA" "TEL;TYPE=home:518-555-0101" END:VCARD
e2e_expect_eq "third sync: exit status" "$(sync_run --)" 0
expect_report "third sync (Dana changed, Eve new on the server)" \
  "torb sync: to the book: Dana Lee: updated" \
  "torb sync: to the book: Eve Park: stored" \
  "torb sync: 1 stored, 1 updated, 0 deleted in the book; 0 new, 0 updated, 0 deleted on the server; 0 conflicts; the book holds 3 addresses"
R_EVE=(name="Eve Park" street1="9 Bay St" city=Albany state=NY zip=12207 phone=5185550101)
expect_record "Dana changed on the server, in place" "$BOOK" 2 "${R_DANA[@]}" street1="7 Lake Dr" number=2
# Eve comes after the records, Bob's deleted one kept until F6 cleans up.
e2e_expect_eq "ENV.DAT after Eve came" "$(e2e_file_size "$BOOK")" 1800
expect_record "Eve from the server" "$BOOK" 4 "${R_EVE[@]}" number=4
expect_record "Bob still deleted" "$BOOK" 1 "${R_BOB[@]}" number=1 deleted=1

radicale_delete alice secret "${BOOK_PATH}eve.vcf" || e2e_fail "the server did not delete Eve"
e2e_expect_eq "fourth sync: exit status" "$(sync_run --)" 0
expect_report "fourth sync (Eve deleted on the server)" \
  "torb sync: to the book: Eve Park: deleted (its card was deleted on the server)" \
  "torb sync: 0 stored, 0 updated, 1 deleted in the book; 0 new, 0 updated, 0 deleted on the server; 0 conflicts; the book holds 2 addresses"
e2e_expect_eq "ENV.DAT after Eve left" "$(e2e_file_size "$BOOK")" 1800
expect_record "Eve deleted in place" "$BOOK" 4 "${R_EVE[@]}" number=4 deleted=1
expect_record "Dana untouched by Eve's deletion" "$BOOK" 2 "${R_DANA[@]}" street1="7 Lake Dr" number=2

# --- 5. a change on both sides: the server's version wins, torb's is kept aside -----
start_torb
modify_street "Dana Lee" Springfield "3 Torb Ln"
leave_torb
dana_card "88 Server Way" Springfield >"$E2E_DIR/dana.vcf"
radicale_put alice secret "${BOOK_PATH}dana.vcf" "$E2E_DIR/dana.vcf" || e2e_fail "no new card for Dana"
e2e_expect_eq "conflict sync: exit status" "$(sync_run --)" 0
expect_report "conflict sync" \
  "torb sync: Dana Lee: changed in torb and on the server - the server's version is kept; torb's is saved in ENVSYNC.VCF" \
  "torb sync: to the book: Dana Lee: updated" \
  "torb sync: 0 stored, 1 updated, 0 deleted in the book; 0 new, 0 updated, 0 deleted on the server; 1 conflict; the book holds 2 addresses"
expect_record "Dana after the conflict: the server's" "$BOOK" 2 "${R_DANA[@]}" street1="88 Server Way" number=2
if ! tr -d '\r' <"$SIDE" 2>>"$E2E_DIR/quiet.log" | grep -q '^ADR.*:;;3 Torb Ln;Springfield;IL;62701'; then
  e2e_fail "ENVSYNC.VCF does not hold torb's version of Dana"
  sed 's/^/    /' "$SIDE" 2>>"$E2E_DIR/quiet.log"
fi
grep -q '^item2.ADR;TYPE=home:;;88 Server Way;' <(get_card dana) || e2e_fail "the server's Dana changed"

# --- 6. a dry run with changes waiting on both sides changes nothing ---------------
start_torb
modify_street "Dana Lee" Springfield "1 Dry Run Rd"
leave_torb
put_card finn BEGIN:VCARD VERSION:3.0 UID:finn-1 "FN:Finn Cole" "N:Cole;Finn;;;" \
  "ADR;TYPE=home:;;2 Fir Ct;Utica;NY;13501;USA" END:VCARD
cp "$BOOK" "$E2E_DIR/book.before"
cp "$STATE" "$E2E_DIR/state.before"
cp "$SIDE" "$E2E_DIR/side.before"
listing >"$E2E_DIR/listing.before"
get_card dana >"$E2E_DIR/dana.before"
e2e_expect_eq "dry run: exit status" "$(sync_run -- --dry-run)" 0
expect_report "dry run" \
  "torb sync: to the server: Dana Lee: would be updated" \
  "torb sync: to the book: Finn Cole: would be stored" \
  "torb sync: 1 stored, 0 updated, 0 deleted in the book; 0 new, 1 updated, 0 deleted on the server; 0 conflicts; the book would hold 3 addresses (nothing was changed)"
cmp -s "$BOOK" "$E2E_DIR/book.before" || e2e_fail "the dry run changed ENV.DAT"
cmp -s "$STATE" "$E2E_DIR/state.before" || e2e_fail "the dry run changed ENVSYNC.DAT"
cmp -s "$SIDE" "$E2E_DIR/side.before" || e2e_fail "the dry run changed ENVSYNC.VCF"
cmp -s <(listing) "$E2E_DIR/listing.before" || e2e_fail "the dry run changed the server's cards"
cmp -s <(get_card dana) "$E2E_DIR/dana.before" || e2e_fail "the dry run changed Dana's card"

# The sync itself then does what the dry run said, and the next one finds
# nothing to do.
e2e_expect_eq "sync after the dry run: exit status" "$(sync_run --)" 0
expect_report "sync after the dry run" \
  "torb sync: to the server: Dana Lee: updated" \
  "torb sync: to the book: Finn Cole: stored" \
  "torb sync: 1 stored, 0 updated, 0 deleted in the book; 0 new, 1 updated, 0 deleted on the server; 0 conflicts; the book holds 3 addresses"
grep -q '^item2.ADR;TYPE=home:;;1 Dry Run Rd;Springfield;IL;62701;USA$' <(get_card dana) ||
  e2e_fail "the server's Dana did not get the street typed before the dry run"
R_FINN=(name="Finn Cole" street1="2 Fir Ct" city=Utica state=NY zip=13501)
e2e_expect_eq "ENV.DAT after Finn came" "$(e2e_file_size "$BOOK")" 2250
expect_record "Finn from the server" "$BOOK" 5 "${R_FINN[@]}" number=5
cp "$BOOK" "$E2E_DIR/book.before"
e2e_expect_eq "sync with nothing to do: exit status" "$(sync_run --)" 0
expect_report "sync with nothing to do" \
  "torb sync: 0 stored, 0 updated, 0 deleted in the book; 0 new, 0 updated, 0 deleted on the server; 0 conflicts; the book holds 3 addresses"
cmp -s "$BOOK" "$E2E_DIR/book.before" || e2e_fail "a sync with nothing to do changed ENV.DAT"

# F6 renumbers the records; their links go with them: nothing to sync.
start_torb
e2e_keys F6
e2e_wait_file_size "$BOOK" 1350 || e2e_fail "F6 did not shrink ENV.DAT to three records"
e2e_wait_no_text "SYSTEM WORKING" || e2e_fail "the clean-up panel stayed"
form_at "$F_NAME" "after F6"
leave_torb
expect_record "Dana after F6" "$BOOK" 1 "${R_DANA[@]}" street1="1 Dry Run Rd" number=1
expect_record "Gus after F6" "$BOOK" 2 "${R_GUS[@]}" number=2
expect_record "Finn after F6" "$BOOK" 3 "${R_FINN[@]}" number=3
cp "$BOOK" "$E2E_DIR/book.before"
listing >"$E2E_DIR/listing.before"
e2e_expect_eq "sync after F6: exit status" "$(sync_run --)" 0
expect_report "sync after F6" \
  "torb sync: 0 stored, 0 updated, 0 deleted in the book; 0 new, 0 updated, 0 deleted on the server; 0 conflicts; the book holds 3 addresses"
cmp -s "$BOOK" "$E2E_DIR/book.before" || e2e_fail "the sync after F6 changed ENV.DAT"
cmp -s <(listing) "$E2E_DIR/listing.before" || e2e_fail "the sync after F6 changed the server's cards"
# Only the collection's sync token moved on (past torb's own upload).
cp "$STATE" "$E2E_DIR/state.before"

# --- 7. failures leave the book alone ----------------------------------------------
# The book moved away: no record is taken for deleted, no card goes.
mv "$BOOK" "$E2E_DIR/book.away"
listing >"$E2E_DIR/listing.before"
e2e_expect_eq "book moved away: exit status" "$(sync_run --)" 1
expect_report "book moved away" \
  "torb sync: ENV.DAT holds no addresses but 3 were synced before - nothing was changed; move ENVSYNC.DAT away to match the book afresh"
cmp -s <(listing) "$E2E_DIR/listing.before" || e2e_fail "a sync without the book changed the server's cards"
cmp -s "$STATE" "$E2E_DIR/state.before" || e2e_fail "a sync without the book changed ENVSYNC.DAT"
mv "$E2E_DIR/book.away" "$BOOK"

e2e_expect_eq "wrong password: exit status" "$(sync_run TORB_CARDDAV_PASSWORD=wrong --)" 1
expect_report "wrong password" \
  "torb sync: the server refused the user name or password (401); nothing was changed"
cmp -s "$BOOK" "$E2E_DIR/book.before" || e2e_fail "a refused password changed ENV.DAT"
cmp -s "$STATE" "$E2E_DIR/state.before" || e2e_fail "a refused password changed ENVSYNC.DAT"

# A server that answers 500 to everything; it ends by itself after a minute
# should the test not get to stop it.
ERROR_PORT="$(_radicale_free_port)"
python3 - "$ERROR_PORT" >"$E2E_DIR/error-server.log" 2>&1 <<'EOF' &
import http.server, sys, time
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def answer(self):
        length = int(self.headers.get("Content-Length", "0"))
        if length:
            self.rfile.read(length)
        body = b"broken"
        self.send_response(500)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    do_GET = do_PUT = do_POST = do_DELETE = do_PROPFIND = do_REPORT = do_OPTIONS = answer
server = http.server.HTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
server.timeout = 1
print("ready", flush=True)
end = time.time() + 60
while time.time() < end:
    server.handle_request()
EOF
ERROR_PID=$!
wait_file_text "$E2E_DIR/error-server.log" ready || e2e_fail "the error server did not start"
e2e_expect_eq "server error: exit status" \
  "$(sync_run -- "http://127.0.0.1:$ERROR_PORT$BOOK_PATH" --user alice)" 1
expect_report "server error" \
  "torb sync: the server answered 500 Internal Server Error; nothing was changed"
kill "$ERROR_PID" 2>>"$E2E_DIR/quiet.log"
wait "$ERROR_PID" 2>>"$E2E_DIR/quiet.log"
cmp -s "$BOOK" "$E2E_DIR/book.before" || e2e_fail "a server error changed ENV.DAT"
cmp -s "$STATE" "$E2E_DIR/state.before" || e2e_fail "a server error changed ENVSYNC.DAT"

radicale_stop
e2e_expect_eq "server stopped: exit status" "$(sync_run --)" 1
expect_report "server stopped" \
  "torb sync: cannot reach 127.0.0.1:$RADICALE_PORT - Connection refused; nothing was changed"
cmp -s "$BOOK" "$E2E_DIR/book.before" || e2e_fail "an unreachable server changed ENV.DAT"
cmp -s "$STATE" "$E2E_DIR/state.before" || e2e_fail "an unreachable server changed ENVSYNC.DAT"

# --- 8. HTTPS: the server's own CA in TORB_CA_FILE ------------------------------
radicale_start --tls || { e2e_fail "radicale did not start with TLS"; e2e_done; }
radicale_user alice secret
radicale_mkbook alice secret "$BOOK_PATH" || e2e_fail "no address book on the HTTPS server"
put_card bob BEGIN:VCARD VERSION:3.0 UID:bob-1 "FN:Bob Stone" "N:Stone;Bob;;;" \
  "ADR;TYPE=home:;;5 Pine Rd;Boston;MA;02108;USA" END:VCARD
E2E_HOME="$E2E_DIR/tls-home"
BOOK="$E2E_HOME/ENV.DAT"
mkdir -p "$E2E_HOME"
e2e_expect_eq "HTTPS without the CA: exit status" \
  "$(sync_run -- "$RADICALE_URL$BOOK_PATH" --user alice)" 1
expect_report "HTTPS without the CA" \
  "torb sync: the certificate of 127.0.0.1 is not trusted - unable to get local issuer certificate; nothing was changed"
e2e_expect_eq "ENV.DAT after HTTPS without the CA" "$(e2e_file_size "$BOOK")" missing
e2e_expect_eq "ENVSYNC.DAT after HTTPS without the CA" "$(e2e_file_size "$E2E_HOME/ENVSYNC.DAT")" missing
e2e_expect_eq "HTTPS with the CA: exit status" \
  "$(sync_run TORB_CA_FILE="$RADICALE_CA" -- "$RADICALE_URL$BOOK_PATH" --user alice)" 0
expect_report "HTTPS with the CA" \
  "torb sync: to the book: Bob Stone: stored" \
  "torb sync: 1 stored, 0 updated, 0 deleted in the book; 0 new, 0 updated, 0 deleted on the server; 0 conflicts; the book holds 1 address"
expect_record "Bob over HTTPS" "$BOOK" 1 "${R_BOB[@]}" number=1

e2e_done

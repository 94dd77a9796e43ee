# The address book's limits and where it lives: 200 active records load; 201
# show "Too many records on file." / "OCCURED AT OpenFile" on the error
# screen and end the program; a file of 200 records with deleted ones
# refuses a new address with "Cannot store more than 200 addresses" (the
# envelope is still offered); an ENV.DAT found only in a PATH directory is
# the one used.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"
BOOK="$E2E_HOME/ENV.DAT"

# COUNT records "PERSON 001" ... in CITY 001 ...; the numbers in DELETED
# (blank-separated) are marked deleted.
book_of() {  # COUNT [DELETED...]
  local count="$1" n d flag
  shift
  for ((n = 1; n <= count; n++)); do
    flag=0
    for d in "$@"; do ((d == n)) && flag=1; done
    address_record name="$(printf 'PERSON %03d' "$n")" city="$(printf 'CITY %03d' "$n")" \
      state=NY zip=12207 number="$n" deleted="$flag"
  done
}

expect_error_box() {  # MESSAGE LOCATION
  local message="$1" at="OCCURED AT $2"
  if ! e2e_wait_text "$message"; then
    e2e_fail "no error screen with '$message'"
    e2e_done
  fi
  e2e_expect_text_at 8 35 "ERROR HANDLER"
  e2e_expect_text_at 10 $((41 - ${#message} / 2)) "$message"
  e2e_expect_text_at 12 $((41 - ${#at} / 2)) "$at"
  e2e_expect_text_at 14 29 "Report Problem to Author"
  e2e_read_cells
  e2e_expect_colors 10 $((41 - ${#message} / 2)) "${#message}" 15/1 blanks-any-fg  # bright white on red
  # Only Esc closes it.
  e2e_keys Enter
  e2e_keys F1
  e2e_type "x"
  e2e_wait_quiet 0.3
  e2e_screen | grep -qF "$message" || e2e_fail "a key other than Esc closed the error screen"
  e2e_keys Escape
}

# --- 201 active records: the error screen, then the end --------------------------------
book_of 201 >"$BOOK"
e2e_start
expect_error_box "Too many records on file." OpenFile
e2e_expect_eq "exit status after too many records" "$(e2e_wait_exit)" 0
e2e_expect_eq "ENV.DAT is left as it was" "$(e2e_file_size "$BOOK")" 90450

# --- 200 active records load -------------------------------------------------------------
e2e_stop
book_of 200 >"$BOOK"
e2e_start
form_at "$F_NAME" "200 records: start"
e2e_keys F2
e2e_wait_text_at 21 15 "[F2] - Choose to print" || e2e_fail "no F2 list with 200 records"
e2e_wait_text_at 10 17 "$(printf '%-31s│%-14s' "PERSON 001" "CITY 001")" ||
  e2e_fail "the first of 200 addresses is not listed first"
e2e_expect_text_at 20 15 "└"   # the list box stops at row 20 and pages
e2e_keys Escape
form_at "$F_NAME" "200 records: after the list"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0

# --- 200 records, some deleted: a new address is refused, the envelope offered -------------
e2e_stop
book_of 200 5 17 100 >"$BOOK"
cp "$BOOK" "$E2E_DIR/book.0"
e2e_start TORB_LPT1=file:out.prn
form_at "$F_NAME" "full file: start"
form_type_address "NEW PERSON" "1 ELM ST" "" "ALBANY" "NY" "12207" "" N "" "" ""
expect_error_box "Cannot store more than 200 addresses" "Print envelope"
form_at_envelope_window "after the full-book message"
e2e_keys Escape
form_back_to_empty_form "after cancelling"
cmp -s "$BOOK" "$E2E_DIR/book.0" || e2e_fail "the full address file was changed"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0

# --- ENV.DAT only in a PATH directory -------------------------------------------------------
e2e_stop
rm -f "$BOOK"
mkdir -p "$E2E_DIR/data"
address_record name="PATH PERSON" city=SOMEWHERE state=NY zip=12207 number=1 >"$E2E_DIR/data/ENV.DAT"
e2e_start PATH="$E2E_DIR/empty:$E2E_DIR/data:$PATH" TORB_LPT1=file:out.prn
form_at "$F_NAME" "PATH: start"
e2e_keys F2
e2e_wait_text_at 10 17 "$(printf '%-31s│%-14s' "PATH PERSON" SOMEWHERE)" ||
  e2e_fail "the address book in the PATH directory is not listed"
e2e_keys Escape
form_at "$F_NAME" "PATH: after the list"
form_type_address "NEW PERSON" "1 ELM ST" "" "ALBANY" "NY" "12207" "" N "" "" ""
form_at_envelope_window "PATH: the envelope"
e2e_keys Escape
form_back_to_empty_form "PATH: after cancelling"
e2e_expect_eq "ENV.DAT in the PATH directory" "$(e2e_file_size "$E2E_DIR/data/ENV.DAT")" 900
expect_record "PATH directory, new record" "$E2E_DIR/data/ENV.DAT" 2 name="NEW PERSON" \
  street1="1 ELM ST" city=ALBANY state=NY zip=12207 number=2
e2e_expect_eq "ENV.DAT in the start-up directory" "$(e2e_file_size "$BOOK")" missing
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

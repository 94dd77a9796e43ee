# Files that are replaced in one rename (F6's clean-up, the settings saves)
# keep what the user gave them: a private book stays 0600, a book or a
# settings file that is a symbolic link stays a link and the file it names
# is the one that changes, also when the link pointed at no file yet. And a
# printer port whose writes fail for good (/dev/full) brings up the
# printer-error dialog instead of waiting for ever.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"
BOOK="$E2E_HOME/ENV.DAT"
ELSEWHERE="$E2E_DIR/elsewhere"
mkdir -p "$ELSEWHERE"
umask 022  # what a new file gets, so that a kept mode shows

R_ANN=(name="ANN LEE" city=ROME state=NY zip=13440)
R_BOB=(name="BOB RAY" city=TROY state=NY deleted=1)
R_EVE=(name="EVE GRAY" city=OSWEGO state=NY zip=13126)
two_of_three() {
  address_record "${R_ANN[@]}" number=1
  address_record "${R_BOB[@]}" number=2
  address_record "${R_EVE[@]}" number=3
}

# F6, waiting until FILE has SIZE bytes and the panel is gone.
clean_up() {
  e2e_keys F6
  e2e_wait_file_size "$1" "$2" || e2e_fail "F6 did not leave $2 bytes in $(basename "$1")"
  e2e_wait_no_text "SYSTEM WORKING" || e2e_fail "the clean-up panel stayed"
  form_at "$F_NAME" "after F6"
}

restart() {
  e2e_keys Escape
  e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
  e2e_stop
  e2e_start "$@"
  expect_main_screen
  form_at "$F_NAME" "start"
}

# --- A private book stays private ----------------------------------------------
two_of_three >"$BOOK"
chmod 600 "$BOOK"
e2e_start
expect_main_screen
form_at "$F_NAME" "start"
clean_up "$BOOK" 900
e2e_expect_eq "mode of ENV.DAT after F6" "$(stat -c %a "$BOOK")" 600
expect_record "record 2 after F6" "$BOOK" 2 "${R_EVE[@]}" number=2

# --- A linked book stays a link; the book it names is cleaned up ---------------------
rm -f "$BOOK"
two_of_three >"$ELSEWHERE/book.dat"
chmod 640 "$ELSEWHERE/book.dat"
ln -s ../elsewhere/book.dat "$BOOK"
restart
clean_up "$ELSEWHERE/book.dat" 900
[ -L "$BOOK" ] || e2e_fail "ENV.DAT is no longer a link after F6"
e2e_expect_eq "link target after F6" "$(readlink "$BOOK")" ../elsewhere/book.dat
e2e_expect_eq "mode of the linked book after F6" "$(stat -c %a "$ELSEWHERE/book.dat")" 640
expect_record "linked book, record 2 after F6" "$ELSEWHERE/book.dat" 2 "${R_EVE[@]}" number=2
[ -e "$E2E_HOME/ENV.NEW" ] || [ -e "$ELSEWHERE/ENV.NEW" ] && e2e_fail "ENV.NEW is left after F6"

# --- A link to no file yet: the first store makes the file, F6 keeps the link --------
rm -f "$BOOK"
ln -s "$ELSEWHERE/new.dat" "$BOOK"
restart
form_type_address "FAY HUNT" "" "" "GENEVA" "NY" "14456" "" N "" "" ""
form_at_envelope_window "the first address"
e2e_keys Escape
form_back_to_empty_form "after the first address"
e2e_expect_eq "the named file after the store" "$(e2e_file_size "$ELSEWHERE/new.dat")" 450
clean_up "$ELSEWHERE/new.dat" 450
[ -L "$BOOK" ] || e2e_fail "the dangling link was replaced by a file"
expect_record "the named file after F6" "$ELSEWHERE/new.dat" 1 name="FAY HUNT" city=GENEVA \
  state=NY zip=14456 number=1

# --- A settings file that is a private link keeps both --------------------------------
printf '3\r\n' >"$ELSEWHERE/size.cfg"
chmod 600 "$ELSEWHERE/size.cfg"
ln -s "$ELSEWHERE/size.cfg" "$E2E_HOME/TORB.CFG"
e2e_keys F9
e2e_wait_text_at 6 16 "ENVELOPE SIZE SETUP" || e2e_fail "F9 did not open the setup"
e2e_wait_quiet 0.2
e2e_move_bar_to "#14 (5 X 11-1/2)" Down 8 11 11 39 || e2e_fail "could not mark #14"
e2e_keys Enter
e2e_wait_no_text "ENVELOPE SIZE SETUP" || e2e_fail "Enter did not close the setup"
form_at "$F_NAME" "after the setup"
[ -L "$E2E_HOME/TORB.CFG" ] || e2e_fail "TORB.CFG is no longer a link"
printf '4\r\n' >"$E2E_DIR/expected"
e2e_expect_file_bytes "the linked TORB.CFG" "$ELSEWHERE/size.cfg" "$E2E_DIR/expected"
e2e_expect_eq "mode of the linked TORB.CFG" "$(stat -c %a "$ELSEWHERE/size.cfg")" 600

# --- A port whose every write fails: the printer-error dialog -------------------------
restart TORB_LPT1=/dev/full
e2e_keys F2
e2e_wait_text_at 21 15 "[F2] - Choose to print" || e2e_fail "F2 did not open the list"
e2e_wait_quiet 0.2
e2e_keys Enter
e2e_wait_text "Press [-] to Cancel" || e2e_fail "no envelope window"
e2e_keys Enter
e2e_wait_text "PRINTER ERROR DETECTED" || e2e_fail "a failing write did not bring up the dialog"
e2e_wait_text "3.  Continue - Skip Printing" || e2e_fail "the dialog has no options"
e2e_keys 3
e2e_wait_no_text "PRINTER ERROR DETECTED" || e2e_fail "skipping did not close the dialog"
form_at "$F_NAME" "after skipping"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

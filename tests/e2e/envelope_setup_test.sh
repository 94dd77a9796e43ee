# F9, the envelope size setup, in an empty directory: it opens on #10;
# choosing #14 writes TORB.CFG as exactly "4" CR LF, the typed address stays
# on the form, and the envelope window then asks for a #14 envelope. Esc in
# the setup changes nothing.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
CFG="$E2E_HOME/TORB.CFG"

size_bar() { e2e_bar_text 8 11 11 39; }
open_setup() {
  e2e_keys F9
  if ! e2e_wait_text_at 6 16 "ENVELOPE SIZE SETUP"; then
    e2e_fail "$1: F9 did not open ENVELOPE SIZE SETUP"
    e2e_done
  fi
  e2e_wait_quiet 0.2
}

e2e_start
expect_main_screen
form_at "$F_NAME" "start"
e2e_type "KEEP ME"
open_setup "F9 on the Name field"
e2e_expect_eq "marked size" "$(size_bar)" "#10 (4-1/8 X 9-1/2)"
e2e_expect_text_at 8 11 "      #6 (3-5/8 X 6-1/2)     "
e2e_expect_text_at 9 11 "      #9 (3-7/8 X 8-7/8)     "
e2e_expect_text_at 10 11 "     #10 (4-1/8 X 9-1/2)     "
e2e_expect_text_at 11 11 "     #14 (5 X 11-1/2)        "
e2e_expect_text_at 13 11 "│[↑][↓]=Change│[◄─┘]=Select│"
e2e_move_bar_to "#14 (5 X 11-1/2)" Down 8 11 11 39 ||
  e2e_fail "could not mark #14 (marked: '$(size_bar)')"
e2e_keys Enter
e2e_wait_no_text "ENVELOPE SIZE SETUP" || e2e_fail "Enter did not close the envelope size setup"
form_at "$F_NAME" "after the setup"
e2e_wait_file_size "$CFG" 3 || e2e_fail "TORB.CFG was not written"
printf '4\r\n' >"$E2E_DIR/expected"
e2e_expect_file_bytes "size #14" "$CFG" "$E2E_DIR/expected"
e2e_expect_text_at 9 30 "KEEP ME "   # F9 keeps the typed address

# Esc leaves the size and the file as they are.
open_setup "F9 again"
e2e_expect_eq "marked size after choosing #14" "$(size_bar)" "#14 (5 X 11-1/2)"
e2e_move_bar_to "#6 (3-5/8 X 6-1/2)" Up 8 11 11 39 || e2e_fail "could not mark #6"
e2e_keys Escape
e2e_wait_no_text "ENVELOPE SIZE SETUP" || e2e_fail "Esc did not close the envelope size setup"
form_at "$F_NAME" "after Esc in the setup"
e2e_expect_file_bytes "TORB.CFG after Esc" "$CFG" "$E2E_DIR/expected"

# The envelope window asks for the size that was chosen.
form_type_address "" "1 ELM ST" "" "ALBANY" "NY" "12207" "" N "" "" ""
form_at_envelope_window "after choosing #14"
e2e_wait_text "Insert #14 Envelope" || e2e_fail "the envelope window does not ask for #14"
e2e_keys Escape
form_back_to_empty_form "after cancelling the envelope"
e2e_expect_eq "printer output after cancelling" "$(e2e_file_size "$E2E_HOME/LPT1.PRN")" missing

# A new run reads the size back.
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_stop
e2e_start
expect_main_screen
form_at "$F_NAME" "second run"
open_setup "F9 in the second run"
e2e_expect_eq "marked size in the second run" "$(size_bar)" "#14 (5 X 11-1/2)"
e2e_keys Escape
form_at "$F_NAME" "after Esc in the setup"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

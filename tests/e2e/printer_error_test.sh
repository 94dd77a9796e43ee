# A printer port that names a missing device: Enter in the envelope window
# brings up "PRINTER ERROR DETECTED"; "1" opens the printer setup at row 3,
# column 10 and the dialog comes back after it; "2" tries again (still not
# ready); "3" skips printing. The address is stored all the same.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"

expect_dialog() {
  if ! e2e_wait_text_at 7 49 "PRINTER ERROR DETECTED"; then
    e2e_fail "$1: no PRINTER ERROR DETECTED dialog"
    e2e_done
  fi
  e2e_expect_text_at 5 40 "┌"
  e2e_expect_text_at 21 79 "┘"
  e2e_expect_text_at 13 46 "1.  Change Setup            "
  e2e_expect_text_at 14 46 "2.  Try Again               "
  e2e_expect_text_at 15 46 "3.  Continue - Skip Printing"
  e2e_expect_text_at 17 53 "(SELECT OPTION)"
  e2e_wait_quiet 0.3
}

e2e_start TORB_LPT1=/dev/torb-e2e-missing-lp0
form_at "$F_NAME" "start"
form_type_address "JOHN Q PUBLIC" "123 MAIN ST" "" "ALBANY" "NY" "12207" "" N "" "" ""
form_at_envelope_window "the envelope"
e2e_keys Enter
expect_dialog "Enter in the envelope window"

e2e_type "1"
if ! e2e_wait_text_at 4 24 "PRINTER SETUP"; then
  e2e_fail "'1' did not open the printer setup"
  e2e_done
fi
e2e_expect_text_at 3 10 "╔"
e2e_expect_text_at 3 50 "╗"
e2e_expect_text_at 18 10 "╚"
e2e_wait_quiet 0.3
e2e_keys Escape
e2e_wait_no_text "PRINTER SETUP" || e2e_fail "Esc did not close the printer setup"
expect_dialog "after the printer setup"

e2e_type "2"
sleep 0.3
expect_dialog "after Try Again"

e2e_type "3"
e2e_wait_no_text "PRINTER ERROR DETECTED" || e2e_fail "'3' did not close the dialog"
form_back_to_empty_form "after skipping"
e2e_expect_eq "ENV.DAT: the address is stored" "$(e2e_file_size "$E2E_HOME/ENV.DAT")" 450
[ -e /dev/torb-e2e-missing-lp0 ] && e2e_fail "a device file was made"
e2e_expect_eq "LPT1.PRN (the default port is not used)" "$(e2e_file_size "$E2E_HOME/LPT1.PRN")" missing

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

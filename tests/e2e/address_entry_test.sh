# Typing an address on the main screen: the ZIP and phone formats, the state
# kept as typed, bad states and ZIP codes refused with the bell while the
# field stays open, F10 emptying the form (but refused by the yes/no field),
# and Enter through an empty form ending the program without storing or
# printing anything.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
e2e_start
expect_main_screen
e2e_watch_bells

# Expects the bell count to reach N and to stay there.
expect_bells() {
  e2e_wait_bells "$1" || e2e_fail "$2: no error tone (bells: $(e2e_bells), expected $1)"
  sleep 0.3
  e2e_expect_eq "$2: bells" "$(e2e_bells)" "$1"
}

expect_form_empty() {
  local row
  for row in 9 10 11 12 15 17 19 20; do
    e2e_expect_text_at "$row" 30 "$(printf '%31s' '')"
  done
  e2e_expect_text_at 13 30 "  "
  e2e_expect_text_at 13 51 "          "
  e2e_expect_text_at 16 30 "  "
}

# --- An address typed in full ---------------------------------------------
form_at "$F_NAME" "start"
e2e_type "JOHN Q PUBLIC"; e2e_keys Enter
form_at "$F_STREET1" "after Name"
e2e_type "123 MAIN ST"; e2e_keys Enter
form_at "$F_STREET2" "after Street (1)"
e2e_keys Enter
form_at "$F_CITY" "after Street (2)"
e2e_type "ALBANY"; e2e_keys Enter
form_at "$F_STATE" "after City"
e2e_type "ny"; e2e_keys Enter
form_at "$F_ZIP" "after State"
e2e_type "123456789"; e2e_keys Enter
form_at "$F_ATTN" "after Zip Code"
e2e_type "MR SMITH"; e2e_keys Enter
form_at_yes_no "after Attention"
e2e_type "N"
form_at "$F_PHONE" "after Return Addr"
e2e_type "5551234567"; e2e_keys Enter
form_at "$F_COMMENTS1" "after Phone"

e2e_expect_text_at 9 30 "JOHN Q PUBLIC "
e2e_expect_text_at 13 30 "ny"
e2e_expect_text_at 13 51 "12345-6789"
e2e_expect_text_at 13 61 " "
e2e_expect_text_at 15 30 "MR SMITH "
e2e_expect_text_at 16 30 "  "
e2e_expect_text_at 17 30 "(555) 123-4567  "
e2e_read_cells
e2e_expect_colors 13 51 10 11/0   # accepted values in the bright attribute
e2e_expect_colors 17 30 14 11/0
e2e_expect_colors 13 30 2 11/0
e2e_expect_eq "bells while typing a good address" "$(e2e_bells)" 0

# --- F10 on the last field empties the form --------------------------------
e2e_keys F10
form_at "$F_COMMENTS2" "F10 on Comments 1"
e2e_type "SEE YOU"
e2e_keys F10
form_at "$F_NAME" "F10 on Comments 2"
expect_form_empty

# --- F10 moves on field by field but the yes/no field refuses it -----------
e2e_type "A"
e2e_keys F10
for f in "$F_STREET1" "$F_STREET2" "$F_CITY" "$F_STATE" "$F_ZIP" "$F_ATTN"; do
  form_at "$f" "F10 moving down"
  e2e_keys F10
done
form_at_yes_no "F10 moving down to Return Addr"
e2e_keys F10
expect_bells 1 "F10 on Return Addr"
form_at_yes_no "Return Addr after F10"
e2e_expect_text_at 9 30 "A "
e2e_type "N"
form_at "$F_PHONE" "N on Return Addr"
e2e_keys F10
form_at "$F_COMMENTS1" "F10 on Phone"
e2e_keys F10
form_at "$F_COMMENTS2" "F10 on Comments 1"
e2e_keys F10
form_at "$F_NAME" "F10 on the last field"
expect_form_empty

# --- Bad state codes and ZIP codes are refused ------------------------------
e2e_type "X"; e2e_keys Enter
form_at "$F_STREET1" "after Name"
e2e_keys Enter
form_at "$F_STREET2" "after Street (1)"
e2e_keys Enter
form_at "$F_CITY" "after Street (2)"
e2e_type "Y"; e2e_keys Enter
form_at "$F_STATE" "after City"
e2e_type "PR"; e2e_keys Enter
expect_bells 2 "state PR"
form_at "$F_STATE" "state PR refused"
e2e_expect_text_at 13 30 "PR"
e2e_read_cells
e2e_expect_colors 13 30 2 0/6   # still in the edit attribute: the field is open
e2e_keys M-c
e2e_wait_text_at 13 30 "  " || e2e_fail "Alt-C did not blank the state field"
e2e_type "ny"; e2e_keys Enter
form_at "$F_ZIP" "state ny accepted"

bells=2
for zip in 123456 1234567 12345678 "1234 5678" "12 34"; do
  e2e_type "$zip"; e2e_keys Enter
  bells=$((bells + 1))
  expect_bells "$bells" "ZIP '$zip'"
  form_at "$F_ZIP" "ZIP '$zip' refused"
  e2e_expect_text_at 13 51 "$(printf '%-10s' "$zip")"
  e2e_read_cells
  e2e_expect_colors 13 51 10 0/6
  e2e_keys M-c
  e2e_wait_text_at 13 51 "          " || e2e_fail "Alt-C did not blank the ZIP field"
done
e2e_type "12345"; e2e_keys Enter
form_at "$F_ATTN" "ZIP 12345 accepted"
e2e_expect_text_at 13 51 "12345     "
e2e_expect_eq "bells after the refusals" "$(e2e_bells)" "$bells"

# Up goes back to the ZIP; nine characters with a dash pass the check and
# show with two dashes.
e2e_keys Up
form_at "$F_ZIP" "Up on Attention"
e2e_keys M-c
e2e_type "12345-678"; e2e_keys Enter
form_at "$F_ATTN" "ZIP 12345-678 accepted"
e2e_expect_text_at 13 51 "12345--678"

# Phone numbers of 7 and 11 digits; then leave the address without printing
# it: Down to the yes/no field, N, and F10 from there to the end.
e2e_keys Down
form_at_yes_no "Down on Attention"
e2e_type "N"
form_at "$F_PHONE" "N on Return Addr"
e2e_type "5551234"; e2e_keys Enter
form_at "$F_COMMENTS1" "after a 7-digit phone"
e2e_expect_text_at 17 30 "555-1234        "
e2e_keys Up
form_at "$F_PHONE" "Up on Comments 1"
e2e_keys M-c
e2e_type "15551234567"; e2e_keys Enter
form_at "$F_COMMENTS1" "after an 11-digit phone"
e2e_expect_text_at 17 30 "1 (555) 123-4567"
e2e_keys Up
form_at "$F_PHONE" "Up on Comments 1"
e2e_expect_eq "bells after the formats" "$(e2e_bells)" "$bells"
e2e_keys F10
form_at "$F_COMMENTS1" "F10 on Phone"
e2e_keys F10
form_at "$F_COMMENTS2" "F10 on Comments 1"
e2e_keys F10
form_at "$F_NAME" "F10 on the last field"
expect_form_empty

# --- Enter through an empty form ends the program ----------------------------
for f in "$F_STREET1" "$F_STREET2" "$F_CITY" "$F_STATE" "$F_ZIP" "$F_ATTN"; do
  e2e_keys Enter
  form_at "$f" "Enter through the empty form"
done
e2e_keys Enter
form_at_yes_no "Enter through the empty form"
e2e_keys Enter   # Enter answers yes; the flag alone does not count as an address
form_at "$F_PHONE" "Enter on Return Addr"
e2e_keys Enter
form_at "$F_COMMENTS1" "Enter on Phone"
e2e_keys Enter
form_at "$F_COMMENTS2" "Enter on Comments 1"
e2e_keys Enter
e2e_expect_eq "exit status after Enter on an empty form" "$(e2e_wait_exit)" 0
e2e_expect_eq "ENV.DAT after no address was printed" "$(e2e_file_size "$E2E_HOME/ENV.DAT")" 0
e2e_expect_eq "printer output after no address was printed" \
  "$(e2e_file_size "$E2E_HOME/LPT1.PRN")" missing

# --- PgUp on the address screen ends the program too, storing nothing -----------
e2e_stop
e2e_start
form_at "$F_NAME" "second run"
e2e_type "SOMEONE"; e2e_keys Enter
form_at "$F_STREET1" "after Name"
e2e_keys PPage
e2e_expect_eq "exit status after PgUp" "$(e2e_wait_exit)" 0
e2e_expect_eq "ENV.DAT after PgUp" "$(e2e_file_size "$E2E_HOME/ENV.DAT")" 0
e2e_expect_eq "printer output after PgUp" "$(e2e_file_size "$E2E_HOME/LPT1.PRN")" missing
e2e_done

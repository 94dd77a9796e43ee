# Typing on the address screen, for sourcing after harness.sh. Every step
# waits until torb shows the field it expects before it types, so no key is
# sent ahead of the screen.

# The fields' cells "ROW COLUMN" (the cursor shows which one is being edited).
F_NAME="9 30" F_STREET1="10 30" F_STREET2="11 30" F_CITY="12 30" F_STATE="13 30"
F_ZIP="13 51" F_ATTN="15 30" F_PHONE="17 30" F_COMMENTS1="19 30" F_COMMENTS2="20 30"

# Waits until the text field at "ROW COLUMN" is being edited; ends the test
# when it is not.
form_at() {
  # shellcheck disable=SC2086
  if ! e2e_wait_cursor $1; then
    e2e_fail "$2: the cursor is not at $1 but at $(e2e_cursor)"
    e2e_done
  fi
}

# Waits until the yes/no field "Return Addr:" asks with its blinking "XX";
# ends the test when it does not.
form_at_yes_no() {
  local i
  for ((i = 0; i < 50; i++)); do
    e2e_read_cells
    if [ "${E2E_CH[16,30]}${E2E_CH[16,31]}" = XX ] && [[ "${E2E_FLAGS[16,30]}" == *k* ]]; then
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "$1: the Return Addr field does not ask (no blinking XX)"
  e2e_done
}

# Types an address from the Name field on and ends the form with Enter on
# Comments 2:
#   form_type_address NAME STREET1 STREET2 CITY STATE ZIP ATTN Y|N PHONE C1 C2
# Empty values are passed over with Enter.
form_type_address() {
  local -a cells=("$F_NAME" "$F_STREET1" "$F_STREET2" "$F_CITY" "$F_STATE" "$F_ZIP" "$F_ATTN")
  local -a names=(Name "Street (1)" "Street (2)" City State "Zip Code" Attention)
  local i
  for ((i = 0; i < 7; i++)); do
    form_at "${cells[i]}" "typing the ${names[i]}"
    [ -n "$1" ] && e2e_type "$1"
    e2e_keys Enter
    shift
  done
  form_at_yes_no "typing Return Addr"
  e2e_type "$1"
  shift
  form_at "$F_PHONE" "typing the Phone"
  [ -n "$1" ] && e2e_type "$1"
  e2e_keys Enter
  form_at "$F_COMMENTS1" "typing Comments 1"
  [ -n "$2" ] && e2e_type "$2"
  e2e_keys Enter
  form_at "$F_COMMENTS2" "typing Comments 2"
  [ -n "$3" ] && e2e_type "$3"
  e2e_keys Enter
}

# Types a return address into the RETURN ADDRESS window, from its Name field
# on, and ends that form with Enter on Attn:
#   form_type_return_address NAME STREET1 STREET2 CITY STATE ZIP ATTN
form_type_return_address() {
  local -a cells=("14 32" "15 32" "16 32" "17 32" "18 32" "18 53" "19 32")
  local -a names=(Name "Street (1)" "Street (2)" City State "Zip Code" Attn)
  local i
  for ((i = 0; i < 7; i++)); do
    form_at "${cells[i]}" "typing the return ${names[i]}"
    [ -n "$1" ] && e2e_type "$1"
    e2e_keys Enter
    shift
  done
}

# Waits for the envelope window ("Insert ... Envelope"); ends the test when
# it does not come.
form_at_envelope_window() {
  if ! e2e_wait_text "Press [-] to Cancel"; then
    e2e_fail "$1: no envelope window"
    e2e_done
  fi
}

# Waits until the envelope window is gone and the address screen is back on
# an empty form.
form_back_to_empty_form() {
  e2e_wait_no_text "Press [-] to Cancel" || e2e_fail "$1: the envelope window stayed"
  form_at "$F_NAME" "$1: back on the address screen"
  e2e_wait_text_at 9 30 "$(printf '%31s' '')" || e2e_fail "$1: the address was not cleared"
}

# A terminal type that cannot place the cursor is refused at start with a
# plain message and exit status 1, like an unknown one, instead of drawing
# the screen as one long line. Under TERM=vt100, whose description names
# F5 to F10 "Esc O t", "Esc O u", "Esc O v", "Esc O l", "Esc O w" and
# "Esc O x" (on xterm the bytes of the number pad's 4 to 8), those keys do
# their work on the address screen instead of typing digits, both as a
# vt100 sends them and as tmux sends them whatever $TERM says.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"

for term in dumb no-such-terminal; do
  e2e_start "TERM=$term"
  e2e_expect_eq "TERM=$term: exit status" "$(e2e_wait_exit)" 1
  case "$term" in
    dumb) message="torb: the terminal type \"dumb\" cannot place the cursor" ;;
    *) message="torb: cannot use the terminal type \"$term\"" ;;
  esac
  e2e_wait_text "$message" 2 || e2e_fail "TERM=$term: no message '$message'"
  e2e_stop
done

BOOK="$E2E_HOME/ENV.DAT"

# Presses function key N (5 to 10) as FORM sends it: "vt100" its bytes as
# the vt100 description names them, "tmux" tmux's key.
press() {
  local form="$1" n="$2"
  if [ "$form" = tmux ]; then
    e2e_keys "F$n"
  else
    local -A vt100=([5]=t [6]=u [7]=v [8]=l [9]=w [10]=x)
    e2e_type $'\eO'"${vt100[$n]}"
  fi
}

# Waits until TEXT stands at (ROW, COLUMN) after function key N; ends the
# test when it does not.
expect_window() {
  if ! e2e_wait_text_at "$1" "$2" "$3"; then
    e2e_fail "$4: F$5 did not open $3"
    e2e_done
  fi
  e2e_wait_quiet 0.2
}

E2E_TERM=vt100
for form in vt100 tmux; do
  label="TERM=vt100, keys as $form sends them"
  {
    address_record name="ACTIVE" city=TROY state=NY number=1
    address_record name="GONE" city=ROME state=NY number=2 deleted=1
  } >"$BOOK"
  e2e_start
  e2e_wait_text_at 22 23 "│Printer Setup=Printer NOT Setup│" || e2e_fail "$label: no main screen"
  form_at "$F_NAME" "$label: start"
  e2e_type "KEEP"
  press "$form" 10
  form_at "$F_STREET1" "$label: F10 on the Name"
  e2e_expect_text_at 9 30 "KEEP "
  press "$form" 9
  form_at "$F_NAME" "$label: F9 on Street (1)"
  e2e_expect_text_at 10 30 "$(printf '%31s' '')"
  press "$form" 9
  expect_window 6 16 "ENVELOPE SIZE SETUP" "$label" 9
  e2e_keys Escape
  form_at "$F_NAME" "$label: after the envelope size setup"
  e2e_expect_text_at 9 30 "KEEP "
  press "$form" 5
  expect_window 6 24 "PRINTER SETUP" "$label" 5
  e2e_keys Escape
  form_at "$F_NAME" "$label: after the printer setup"
  press "$form" 7
  expect_window 10 42 "CORRESPONDENCE" "$label" 7
  e2e_keys Escape
  e2e_wait_no_text "CORRESPONDENCE" || e2e_fail "$label: Esc did not close the menu"
  form_at "$F_NAME" "$label: after the correspondence menu"
  press "$form" 6
  e2e_wait_file_size "$BOOK" 450 || e2e_fail "$label: F6 did not clean up ENV.DAT"
  form_at "$F_NAME" "$label: after F6"
  e2e_expect_text_at 9 30 "$(printf '%31s' '')"
  e2e_keys Escape
  e2e_expect_eq "$label: exit status" "$(e2e_wait_exit)" 0
  e2e_stop
done
e2e_done

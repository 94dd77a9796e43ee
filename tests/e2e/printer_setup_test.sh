# F5, the printer setup, in an empty directory: "Printer NOT Setup" at
# first, "Standard Printer" marked on LPT1; choosing the HP LaserJet with
# only LPT1 installed writes PRNT.SET as "10" CR LF "1" CR LF at once and the
# status line shows the main-screen name. With a parallel and a serial port
# the port list appears: Esc there goes back to the type list without
# saving; choosing the serial port stores 257.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
SETUP="$E2E_HOME/PRNT.SET"

# The type list: rows 8 to 13, columns 11 to 49; the port list inside it.
type_bar() { e2e_bar_text 8 13 11 49; }
port_bar() { e2e_bar_text 11 14 18 46; }
open_setup() {
  e2e_keys F5
  if ! e2e_wait_text_at 6 24 "PRINTER SETUP"; then
    e2e_fail "$1: F5 did not open PRINTER SETUP"
    e2e_done
  fi
  e2e_wait_quiet 0.2
}
# The status line of the main screen, centred between columns 16 and 62.
expect_status() {
  local text="│Printer Setup=$1│" column
  column=$((23 + 16 - ${#text} / 2))
  e2e_wait_text_at 22 "$column" "$text" ||
    e2e_fail "$2: the status line is not '$text' at column $column: '$(e2e_row 22)'"
}

# --- Only LPT1 (the default port) ------------------------------------------------
e2e_start
expect_main_screen
form_at "$F_NAME" "start"
open_setup "first F5"
e2e_expect_eq "marked printer type" "$(type_bar)" "Standard Printer"
e2e_expect_text_at 16 11 "   Printer Setup = Standard Printer    "
e2e_expect_text_at 17 11 "            Port = [LPT1:]             "
e2e_move_bar_to "HP LaserJet II/III/IIID" Up 8 13 11 49 ||
  e2e_fail "could not mark HP LaserJet II/III/IIID (marked: '$(type_bar)')"
e2e_keys Enter
e2e_wait_no_text "PRINTER SETUP" || e2e_fail "Enter did not close the setup with one port"
form_at "$F_NAME" "after the setup"
e2e_wait_file_size "$SETUP" 7 || e2e_fail "PRNT.SET was not written"
printf '10\r\n1\r\n' >"$E2E_DIR/expected"
e2e_expect_file_bytes "HP LaserJet on LPT1" "$SETUP" "$E2E_DIR/expected"
expect_status "HP LaserJet II/III" "after choosing the HP LaserJet"
e2e_screen | grep -q "Printer NOT Setup" && e2e_fail "'Printer NOT Setup' is still shown"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0

# --- A parallel and a serial port --------------------------------------------------
e2e_stop
e2e_start TORB_LPT1=file:lpt1.prn TORB_COM1=file:com1.prn
expect_status "HP LaserJet II/III" "start-up with PRNT.SET"
form_at "$F_NAME" "start"
open_setup "F5 with two ports"
e2e_expect_eq "marked printer type" "$(type_bar)" "HP LaserJet II/III/IIID"
e2e_expect_text_at 16 11 "Printer Setup = HP LaserJet II/III/IIID"
e2e_move_bar_to "Epson FX 1050" Down 8 13 11 49 ||
  e2e_fail "could not mark Epson FX 1050 (marked: '$(type_bar)')"
e2e_keys Enter
if ! e2e_wait_text "PARALLEL PORT #1 [LPT1:]"; then
  e2e_fail "no port list with two ports"
  e2e_done
fi
e2e_screen | grep -qF " SERIAL PORT  #1 [COM1:]" || e2e_fail "the port list has no ' SERIAL PORT  #1 [COM1:]'"
e2e_wait_quiet 0.2
e2e_expect_eq "marked port" "$(port_bar)" "PARALLEL PORT #1 [LPT1:]"

# Esc in the port list: back to the type list, nothing saved.
e2e_keys Escape
e2e_wait_no_text "PARALLEL PORT" || e2e_fail "Esc did not close the port list"
e2e_wait_text "PRINTER SETUP" || e2e_fail "Esc in the port list left the setup"
e2e_wait_quiet 0.2
e2e_expect_eq "marked type after Esc in the port list" "$(type_bar)" "Epson FX 1050"
e2e_expect_file_bytes "PRNT.SET after Esc in the port list" "$SETUP" "$E2E_DIR/expected"

# Enter again, and the serial port.
e2e_keys Enter
e2e_wait_text "PARALLEL PORT #1 [LPT1:]" || e2e_fail "no port list the second time"
e2e_wait_quiet 0.2
e2e_move_bar_to "SERIAL PORT  #1 [COM1:]" Down 11 14 18 46 ||
  e2e_fail "could not mark the serial port (marked: '$(port_bar)')"
e2e_keys Enter
e2e_wait_no_text "PRINTER SETUP" || e2e_fail "Enter in the port list did not close the setup"
form_at "$F_NAME" "after the setup"
e2e_wait_file_size "$SETUP" 9 || e2e_fail "PRNT.SET was not rewritten"
printf '11\r\n257\r\n' >"$E2E_DIR/expected"
e2e_expect_file_bytes "Epson FX 1050 on COM1" "$SETUP" "$E2E_DIR/expected"
expect_status "Epson FX 1050" "after choosing the Epson on COM1"

# F5 again shows the serial port; Esc leaves everything as it is.
open_setup "F5 after choosing COM1"
e2e_expect_eq "marked printer type" "$(type_bar)" "Epson FX 1050"
e2e_expect_text_at 17 11 "            Port = [COM1:]             "
e2e_keys Escape
e2e_wait_no_text "PRINTER SETUP" || e2e_fail "Esc did not close the setup"
form_at "$F_NAME" "after Esc in the setup"
e2e_expect_file_bytes "PRNT.SET after Esc" "$SETUP" "$E2E_DIR/expected"
for f in lpt1.prn com1.prn; do
  [ -e "$E2E_HOME/$f" ] && e2e_fail "the setup printed something to $f"
done

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

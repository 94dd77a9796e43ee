# Printing an envelope on the HP LaserJet (type 10, PRNT.SET "10" CR LF "1"
# CR LF) to TORB_LPT1=file:out.prn, size #10, no return address, ZIP
# 12345-6789. First every cancelling key of the envelope window (C, I, Esc,
# "-", F9, PgUp) prints nothing; then Enter prints exactly: the page set-up,
# the addressee lines with their positioning, the 52-bar POSTNET code at
# absolute PCL row 18, column 67, ESC "E" and CR.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
OUT="$E2E_HOME/out.prn"
printf '10\r\n1\r\n' >"$E2E_HOME/PRNT.SET"

e2e_start TORB_LPT1=file:out.prn
e2e_wait_text "│Printer Setup=HP LaserJet II/III│" || e2e_fail "the status line does not show the HP LaserJet"
form_at "$F_NAME" "start"

type_address() {
  form_type_address "JOHN Q PUBLIC" "123 MAIN ST" "" "ALBANY" "NY" "123456789" "" N "" "" ""
  form_at_envelope_window "$1"
  e2e_wait_text "Insert #10 Envelope" || e2e_fail "$1: the window does not ask for a #10 envelope"
}

# --- Keys that cancel ---------------------------------------------------------
type_address "an ignored key"
e2e_type "x"   # not a cancelling key: the window stays
e2e_wait_quiet 0.3
e2e_screen | grep -qF "Press [-] to Cancel" || e2e_fail "'x' closed the envelope window"
e2e_keys Escape
form_back_to_empty_form "Esc after x"

for key in C I Escape - F9 PPage; do
  type_address "cancelling with $key"
  if [ "${#key}" = 1 ]; then e2e_type "$key"; else e2e_keys "$key"; fi
  form_back_to_empty_form "cancelling with $key"
  e2e_expect_eq "printer output after cancelling with $key" "$(e2e_file_size "$OUT")" missing
done
e2e_expect_eq "ENV.DAT: the address is stored once" "$(e2e_file_size "$E2E_HOME/ENV.DAT")" 450

# --- Enter prints -----------------------------------------------------------------
type_address "printing"
e2e_keys Enter
form_back_to_empty_form "after printing"
e2e_wait_file_settled "$OUT" 0.5 || e2e_fail "nothing was printed to out.prn"

# The expected bytes, from the control-sequence tables (ESC = 27).
E=$'\033'
SETUP="${E}&k10H${E}&l6D"   # set-up sequence of type 10, before every positioned text
FULL="${E}*c6A${E}*c38B${E}*c0P${E}*p+15X"
HALF="${E}*p+21Y${E}*c6A${E}*c17B${E}*c0P${E}*p+15X${E}*p-21Y"
# POSTNET digit patterns (weights 7 4 2 1 0; 1 = full bar, 0 = half bar).
declare -A PATTERN=([0]=11000 [1]=00011 [2]=00101 [3]=00110 [4]=01001
  [5]=01010 [6]=01100 [7]=10001 [8]=10010 [9]=10100)
BARS="$FULL"
# The digits of 12345-6789 and the check digit: 1+2+...+9 = 45, so 5.
for d in 1 2 3 4 5 6 7 8 9 5; do
  p="${PATTERN[$d]}"
  for ((i = 0; i < 5; i++)); do
    if [ "${p:i:1}" = 1 ]; then BARS+="$FULL"; else BARS+="$HALF"; fi
  done
done
BARS+="$FULL"
# The addressee block starts at column 60 - INT(13 / 2) = 54 (the name is the
# longest field); the name is 20 twelfths below the top, halved to 10 line
# feeds; each following line is 2, halved to 1.
{
  printf '%s' "${E}(8U" "${E}&l1O" "${E}&l2H" "${E}&l81A"
  printf '%s' "$SETUP" $'\n\n\n\n\n\n\n\n\n\n' "${E}&a54C" "JOHN Q PUBLIC"
  printf '%s' "$SETUP" $'\n' "${E}&a54C" "123 MAIN ST"
  printf '%s' "$SETUP" $'\n' "${E}&a54C" "ALBANY, NY  12345-6789"
  printf '%s' "$SETUP" "${E}&a18R" "${E}&a67C" "$BARS"
  printf '%s' "${E}E" $'\r'
} >"$E2E_DIR/expected.prn"
e2e_expect_file_bytes "envelope on type 10, size #10" "$OUT" "$E2E_DIR/expected.prn"
e2e_expect_eq "bars in the printed bar code" "$(grep -o $'\033\\*c6A' "$OUT" | wc -l | tr -d ' ')" 52

# --- F2: the same envelope for the address chosen from the book --------------------
e2e_keys F2
e2e_wait_text_at 21 15 "[F2] - Choose to print" || e2e_fail "F2 did not open the list"
e2e_wait_quiet 0.2
e2e_keys Enter
form_at_envelope_window "F2"
e2e_keys Enter
form_back_to_empty_form "after printing from the book"
e2e_wait_file_size "$OUT" $((2 * $(e2e_file_size "$E2E_DIR/expected.prn"))) ||
  e2e_fail "F2 did not print one more envelope"
cat "$E2E_DIR/expected.prn" "$E2E_DIR/expected.prn" >"$E2E_DIR/expected2.prn"
e2e_expect_file_bytes "envelope on type 10 after F2" "$OUT" "$E2E_DIR/expected2.prn"
e2e_expect_eq "ENV.DAT after F2" "$(e2e_file_size "$E2E_HOME/ENV.DAT")" 450

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

# Envelopes (size #10) on the other printer families print their own
# sequences, byte for byte as the printer tables give: the Epson FX 1050
# (type 11) with a three-line return address, the Standard Printer (type 17),
# and the two daisy-wheel families, Diablo (type 2) and NEC (type 1).
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
OUT="$E2E_HOME/out.prn"

# Prints one envelope for JOHN Q PUBLIC on printer TYPE (Y: with the return
# address ACME CO) and compares out.prn with the file of expected bytes.
print_envelope() {  # TYPE Y|N EXPECTED-FILE
  e2e_stop
  rm -f "$OUT"
  printf '%s\r\n1\r\n' "$1" >"$E2E_HOME/PRNT.SET"
  e2e_start TORB_LPT1=file:out.prn
  form_at "$F_NAME" "type $1: start"
  form_type_address "JOHN Q PUBLIC" "123 MAIN ST" "" "ALBANY" "NY" "123456789" "" "$2" "" "" ""
  if [ "$2" = Y ]; then
    if ! e2e_wait_text_at 12 35 "RETURN ADDRESS"; then
      e2e_fail "type $1: no RETURN ADDRESS window"
      e2e_done
    fi
    form_type_return_address "ACME CO" "9 MILL LN" "SUITE 5" "TROY" "NY" "12180" "SALES"
  fi
  form_at_envelope_window "type $1"
  e2e_keys Enter
  form_back_to_empty_form "type $1: after printing"
  e2e_wait_file_settled "$OUT" 0.5 || e2e_fail "type $1: nothing was printed"
  e2e_expect_file_bytes "envelope on type $1" "$OUT" "$3"
  e2e_keys Escape
  e2e_expect_eq "type $1: exit status" "$(e2e_wait_exit)" 0
}

# The addressee block starts at column 60 - INT(13 / 2) = 54 on every family
# here (the name is the longest field).

# --- Epson FX 1050 with a return address ---------------------------------------------
# Set-up before every positioned text, the tab stop and tab for the column,
# no halving of rows, CR after every text. The return address starts at
# column 1 with no distance; the name comes 20 - 2 - 2 - 2 - 2 - 3 = 9
# twelfths (9 line feeds) below the Attn line.
EPSON_SETUP=$'\033x\001\033M\0332\0333\022'
epson() {  # LINE-FEEDS COLUMN TEXT
  printf '%s' "$EPSON_SETUP"
  local i
  for ((i = 0; i < $1; i++)); do printf '\n'; done
  printf '\033D'
  # The column as one byte: printf of its octal escape.
  # shellcheck disable=SC2059
  printf "\\$(printf '%03o' "$2")"
  printf '\000\011%s\r' "$3"
}
{
  epson 0 1 "ACME CO"
  epson 2 1 "9 MILL LN"
  epson 2 1 "SUITE 5"
  epson 2 1 "TROY, NY  12180"
  epson 3 1 "SALES"
  epson 9 54 "JOHN Q PUBLIC"
  epson 2 54 "123 MAIN ST"
  epson 2 54 "ALBANY, NY  12345-6789"
  printf '\r\r'   # the eject: CR, and the CR after every text
} >"$E2E_DIR/type11.prn"
print_envelope 11 Y "$E2E_DIR/type11.prn"

# --- Standard Printer ------------------------------------------------------------------
# No set-up; rows halved (20 to 10 line feeds, 2 to 1); the column as blanks;
# CR after every text; a form feed (and its CR) to eject.
blanks54="$(printf '%54s' '')"
{
  printf '\n\n\n\n\n\n\n\n\n\n%sJOHN Q PUBLIC\r' "$blanks54"
  printf '\n%s123 MAIN ST\r' "$blanks54"
  printf '\n%sALBANY, NY  12345-6789\r' "$blanks54"
  printf '\f\r'
} >"$E2E_DIR/type17.prn"
print_envelope 17 N "$E2E_DIR/type17.prn"

# --- Diablo (type 2) -------------------------------------------------------------------
# Set-up ESC 30 5; rows not halved; the column as ESC 31 11, ESC 9 c; nothing
# after a text; CR to eject.
TWENTY=$'\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n'
{
  printf '\033\036\005%s\033\037\013\033\011\066JOHN Q PUBLIC' "$TWENTY"
  printf '\033\036\005\n\n\033\037\013\033\011\066123 MAIN ST'
  printf '\033\036\005\n\n\033\037\013\033\011\066ALBANY, NY  12345-6789'
  printf '\r'
} >"$E2E_DIR/type2.prn"
print_envelope 2 N "$E2E_DIR/type2.prn"

# --- NEC (type 1) ----------------------------------------------------------------------
# Set-up ESC 93 83; the column as ESC 93 74 and two bytes: group
# h = INT((54 - 1) / 32) = 1 as 80 + 1 = 81, and 64 + 53 - 32 = 85 within it.
{
  printf '\033\135\123%s\033\135\112\033\121\125JOHN Q PUBLIC' "$TWENTY"
  printf '\033\135\123\n\n\033\135\112\033\121\125123 MAIN ST'
  printf '\033\135\123\n\n\033\135\112\033\121\125ALBANY, NY  12345-6789'
  printf '\r'
} >"$E2E_DIR/type1.prn"
print_envelope 1 N "$E2E_DIR/type1.prn"
e2e_done

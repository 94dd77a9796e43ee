# torb letters print: one letter merged for three addresses on a pdf: port
# is one sheet a letter, each with its own addressee; on a sheet-fed
# printer at a terminal it asks before each letter, and Ctrl-C at the
# question stops the run with what was printed handed over; on a page-fed
# printer at a terminal, Esc stops it between letters.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_records.sh"
source "$(dirname "$0")/letter_records.sh"
e2e_init "$1"
slow_disk="$(realpath -- "$2")"
if [ "$(command -v pdfinfo pdftotext | wc -l)" != 2 ]; then
  echo "SKIP: pdftotext and pdfinfo (poppler-utils) are not installed"
  exit 77
fi
{
  address_record name="SMITH JOHN" street1="5 PINE RD" city=BOSTON state=MA zip=02108 number=1
  address_record name="ADAMS MARY" street1="8 RIVER RD" city=TROY state=NY zip=12180 number=2
  address_record name="BAKER AL" city=ROME state=NY deleted=1 number=3
  address_record name="LEE ANN" street1="1 MAIN ST" city=DENVER state=CO zip=80202 number=4
} >"$E2E_HOME/ENV.DAT"
letter_record XMAS 1 "Dear ^TO_NAME^," "" \
  "Warm wishes to all of you at ^TO_STREET1^ in ^TO_CITY^ for the holidays." "" "Yours," \
  >"$E2E_HOME/ENVLTR.DAT"
printf '10\r\n1\r\n' >"$E2E_HOME/PRNT.SET" # HP LaserJet II/III on LPT1
: >"$E2E_DIR/no-input"
PDF="$E2E_DIR/letters.pdf"

# --- Three letters on a pdf: port, standard input not a terminal -------------
(cd "$E2E_HOME" && TORB_LPT1="pdf:$PDF" "$E2E_TORB" letters print XMAS --all \
  <"$E2E_DIR/no-input" >"$E2E_DIR/pdf.out" 2>"$E2E_DIR/pdf.err")
e2e_expect_eq "exit status of the pdf: run" "$?" 0
e2e_expect_eq "what the run said" "$(cat "$E2E_DIR/pdf.err")" "letter 1 of 3 printed: ADAMS MARY
letter 2 of 3 printed: LEE ANN
letter 3 of 3 printed: SMITH JOHN
torb letters print: 3 of 3 printed"
pdfinfo "$PDF" | grep -q "^Pages: *3$" || e2e_fail "not three pages: $(pdfinfo "$PDF")"
pdfinfo "$PDF" | grep -q "^Page size: *612 x 792 pts" || e2e_fail "not letter paper: $(pdfinfo "$PDF")"
page=0
for who in "ADAMS MARY|8 RIVER RD|TROY" "LEE ANN|1 MAIN ST|DENVER" "SMITH JOHN|5 PINE RD|BOSTON"; do
  page=$((page + 1))
  IFS='|' read -r name street city <<<"$who"
  text=$(pdftotext -f "$page" -l "$page" "$PDF" - | tr -s ' \n' '  ')
  [[ "$text" == *"Dear $name,"* ]] || e2e_fail "page $page is not to $name: $text"
  [[ "$text" == *"at $street in $city for"* ]] || e2e_fail "page $page is not merged for $city: $text"
done

# --- The same on a sheet-fed printer: still a sheet a letter ---------------
printf '17\r\n1\r\n' >"$E2E_HOME/PRNT.SET" # Standard Printer on LPT1
(cd "$E2E_HOME" && TORB_LPT1="pdf:$E2E_DIR/sheets.pdf" "$E2E_TORB" letters print XMAS --all \
  <"$E2E_DIR/no-input" >"$E2E_DIR/sheets.out" 2>"$E2E_DIR/sheets.err")
e2e_expect_eq "exit status of the sheet-fed pdf: run" "$?" 0
pdfinfo "$E2E_DIR/sheets.pdf" | grep -q "^Pages: *3$" ||
  e2e_fail "sheet-fed: not three pages: $(pdfinfo "$E2E_DIR/sheets.pdf")"
text=$(pdftotext -f 3 -l 3 "$E2E_DIR/sheets.pdf" - | tr -s ' \n' '  ')
[[ "$text" == *"Dear SMITH JOHN,"* && "$text" != *"LEE ANN"* ]] ||
  e2e_fail "sheet-fed page 3 is not SMITH JOHN's alone: $text"
printf '10\r\n1\r\n' >"$E2E_HOME/PRNT.SET"

# --- A dry run prints nothing ------------------------------------------------
(cd "$E2E_HOME" && TORB_LPT1="file:$E2E_DIR/dry.prn" "$E2E_TORB" letters print XMAS \
  --match troy --dry-run <"$E2E_DIR/no-input" 2>"$E2E_DIR/dry.err")
e2e_expect_eq "exit status of the dry run" "$?" 0
e2e_expect_eq "what the dry run said" "$(cat "$E2E_DIR/dry.err")" "letter 1 of 1: ADAMS MARY, TROY
torb letters print: 1 letter would be printed (nothing was printed)"
[ -e "$E2E_DIR/dry.prn" ] && e2e_fail "the dry run printed"

# --- Sheet-fed on a terminal: Enter prints the first, Ctrl-C stops -----------
printf '17\r\n1\r\n' >"$E2E_HOME/PRNT.SET" # Standard Printer on LPT1
PRN="$E2E_DIR/sheets.prn"
E2E_ARGS=(letters print XMAS --all)
e2e_start "TORB_LPT1=file:$PRN"
e2e_wait_text "Insert paper for letter 1 of 3 for ADAMS MARY (Enter prints, Esc stops)" ||
  e2e_fail "no question for letter 1"
e2e_keys Enter
e2e_wait_text "Insert paper for letter 2 of 3 for LEE ANN" || e2e_fail "no question for letter 2"
e2e_keys C-c
e2e_expect_eq "exit status after Ctrl-C" "$(e2e_wait_exit)" 1
e2e_wait_text "torb letters print: stopped; 1 of 3 printed" || e2e_fail "no word of the stop"
grep -q "Dear ADAMS MARY," "$PRN" || e2e_fail "the first letter was not handed over"
grep -q "LEE ANN" "$PRN" && e2e_fail "the second letter was printed"
e2e_stop

# --- Page-fed on a terminal: Esc stops the run --------------------------------
# The slow disk holds the run in its reading of the files, so that the Esc
# is there when it first asks whether to stop.
printf '10\r\n1\r\n' >"$E2E_HOME/PRNT.SET"
PRN="$E2E_DIR/esc.prn"
E2E_ARGS=(letters print XMAS --all)
e2e_start "LD_PRELOAD=$slow_disk" SLOW_DISK_MS=400 "TORB_LPT1=file:$PRN"
e2e_keys Escape
e2e_expect_eq "exit status after Esc" "$(e2e_wait_exit)" 1
e2e_wait_text "torb letters print: stopped; " || e2e_fail "no word of the stop"
e2e_screen | grep -qE "torb letters print: stopped; [012] of 3 printed" ||
  e2e_fail "the run was not stopped: $(e2e_screen)"
[ -e "$PRN" ] && grep -q "SMITH JOHN" "$PRN" && e2e_fail "the last letter was printed"
e2e_stop
e2e_done

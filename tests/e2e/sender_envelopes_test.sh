# torb sender, then torb envelopes --all --return to a pdf: port: every
# page has the sender as return address, except the page of the address
# that has a return address of its own, which has its own; --no-return
# puts no return address on any page.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"
for tool in pdfinfo pdftotext; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh test)"
    exit 77
  fi
done
{
  address_record name="SMITH JOHN" street1="5 PINE RD" city=BOSTON state=MA zip=02108 number=1
  address_record name="ADAMS MARY" street1="8 RIVER RD" city=TROY state=NY zip=12180 \
    flag=XX rname="ACME CO" rstreet1="9 MILL LN" rcity=TROY rstate=NY rzip=12180 number=2
  address_record name="LEE ANN" street1="1 MAIN ST" city=DENVER state=CO zip=80202 number=3
} >"$E2E_HOME/ENV.DAT"
printf '17\r\n1\r\n' >"$E2E_HOME/PRNT.SET"   # Standard Printer on LPT1
: >"$E2E_DIR/no-input"

(cd "$E2E_HOME" && "$E2E_TORB" sender --name "Cara Diaz" --street "12 Elm St" --city Boulder \
  --state co --zip 803011234 >"$E2E_DIR/sender.out" 2>"$E2E_DIR/sender.err")
e2e_expect_eq "exit status of torb sender" "$?" 0
e2e_expect_eq "SENDER.CFG" "$(cat -v "$E2E_HOME/SENDER.CFG")" \
  "$(printf 'Cara Diaz^M\n12 Elm St^M\n^M\nBoulder^M\nCO^M\n803011234^M\n^M')"

# The page's text, its lines without leading blanks and empty lines, each
# run of blanks one blank (the drawn text's spacing is pdftotext's guess).
page_text() {
  pdftotext -layout -f "$2" -l "$2" "$1" - | sed -e 's/\f//' -e 's/^ *//' -e 's/  */ /g' -e '/^$/d'
}

PDF="$E2E_DIR/return.pdf"
(cd "$E2E_HOME" && TORB_LPT1="pdf:$PDF" "$E2E_TORB" envelopes --all --return \
  <"$E2E_DIR/no-input" >"$E2E_DIR/return.out" 2>"$E2E_DIR/return.err")
e2e_expect_eq "exit status of envelopes --return" "$?" 0
e2e_expect_eq "pages" "$(pdfinfo "$PDF" 2>&1 | awk '/^Pages:/ {print $2}')" 3
# List order: ADAMS, LEE, SMITH.
e2e_expect_eq "page 1 (ADAMS keeps her own)" "$(page_text "$PDF" 1)" \
  "$(printf 'ACME CO\n9 MILL LN\nTROY, NY 12180\nADAMS MARY\n8 RIVER RD\nTROY, NY 12180')"
e2e_expect_eq "page 2 (LEE gets the sender)" "$(page_text "$PDF" 2)" \
  "$(printf 'Cara Diaz\n12 Elm St\nBoulder, CO 803011234\nLEE ANN\n1 MAIN ST\nDENVER, CO 80202')"
e2e_expect_eq "page 3 (SMITH gets the sender)" "$(page_text "$PDF" 3)" \
  "$(printf 'Cara Diaz\n12 Elm St\nBoulder, CO 803011234\nSMITH JOHN\n5 PINE RD\nBOSTON, MA 02108')"

NONE="$E2E_DIR/none.pdf"
(cd "$E2E_HOME" && TORB_LPT1="pdf:$NONE" "$E2E_TORB" envelopes --all --no-return \
  <"$E2E_DIR/no-input" >"$E2E_DIR/none.out" 2>"$E2E_DIR/none.err")
e2e_expect_eq "exit status of envelopes --no-return" "$?" 0
e2e_expect_eq "pages without return" "$(pdfinfo "$NONE" 2>&1 | awk '/^Pages:/ {print $2}')" 3
e2e_expect_eq "page 1 without return" "$(page_text "$NONE" 1)" \
  "$(printf 'ADAMS MARY\n8 RIVER RD\nTROY, NY 12180')"
e2e_expect_eq "page 2 without return" "$(page_text "$NONE" 2)" \
  "$(printf 'LEE ANN\n1 MAIN ST\nDENVER, CO 80202')"
e2e_expect_eq "page 3 without return" "$(page_text "$NONE" 3)" \
  "$(printf 'SMITH JOHN\n5 PINE RD\nBOSTON, MA 02108')"

# The book is as it was: no record took the sender.
e2e_expect_eq "ENV.DAT size" "$(e2e_file_size "$E2E_HOME/ENV.DAT")" 1350
grep -q "Cara" "$E2E_HOME/ENV.DAT" && e2e_fail "the sender went into ENV.DAT"
e2e_done

# F8 prints the address listing: a dated header, six entries a page in name
# order, a footer with the centred page number and a form feed. On the HP
# LaserJet (type 10) the second page follows at once; on the Epson FX 1050
# (type 11), fed sheet by sheet, the program asks before the second page,
# and the first page has been printed by then.
# Expected bytes come from the listing's line table and the printer tables.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"
OUT="$E2E_HOME/out.prn"

# Seven addresses, not in name order in the file.
{
  address_record name="SMITH JOHN" street1="1 ELM ST" city=ALBANY state=NY zip=12207 \
    phone=5551234567 comments1="BEST CLIENT" number=1
  address_record name="ADAMS MARY" street1="8 RIVER RD" street2="APT 2" city=TROY state=NY \
    zip=121801234 attn="MR ADAMS" phone=5559876 comments1="FIRST" comments2="SECOND" number=2
  address_record name="GREEN AL" city=ROME state=NY zip=13440 number=3
  address_record name="BROWN BOB" street1="2 OAK AVE" city=UTICA state=NY zip=13501 \
    phone=15551112222 number=4
  address_record name="CLARK EVE" city=SALEM state=MA zip=01970 phone=12345 number=5
  address_record name="EVANS DAN" city=DOVER state=DE zip=19901 number=6
  address_record name="DAVIS FAY" city=HELENA state=MT zip=59601 number=7
} >"$E2E_HOME/ENV.DAT"

RULE="+----------------------------------+---------------------------------+"
# The eight lines of one entry (every line 70 characters).
entry() {  # NAME STREET1 STREET2 CITY STATE ZIP-AS-PRINTED ATTN PHONE-AS-PRINTED C1 C2
  printf '| %-31s  | %-31s |\n' "$1" "$9"
  printf '| %-31s  | %-31s |\n' "$2" "${10}"
  printf '| %-31s  | %31s |\n' "$3" ""
  printf '| %-31s  | %31s |\n' "$4" ""
  printf '| %16s%-2s  %-10s   | %32s|\n' "" "$5" "$6" ""
  printf '| %-33s|%33s|\n' "$7" ""
  printf '| %15s%16s  | %32s|\n' "" "$8" ""
  printf '%s\n' "$RULE"
}
# The date in words: month in capitals, the day without a leading zero, the
# four-digit year.
MONTHS=(JANUARY FEBRUARY MARCH APRIL MAY JUNE JULY AUGUST SEPTEMBER OCTOBER NOVEMBER DECEMBER)
today() { printf '%s %s, %s' "${MONTHS[$((10#$(date +%m) - 1))]}" "$((10#$(date +%d)))" "$(date +%Y)"; }
header() {
  today; printf '\n'
  printf '%s\n' "$RULE" "|  Name/Address                    |  Comments                       |" "$RULE"
}
footer() {  # PAGE
  printf '%70s\n%70s\n%38sPage #%s\n' "" "" "" "$1"
}
PAGE1_ENTRIES() {
  entry "ADAMS MARY" "8 RIVER RD" "APT 2" "TROY" NY "12180-1234" "MR ADAMS" "555-9876" FIRST SECOND
  entry "BROWN BOB" "2 OAK AVE" "" "UTICA" NY "13501" "" "1 (555) 111-2222" "" ""
  entry "CLARK EVE" "" "" "SALEM" MA "01970" "" "12345" "" ""
  entry "DAVIS FAY" "" "" "HELENA" MT "59601" "" "" "" ""
  entry "EVANS DAN" "" "" "DOVER" DE "19901" "" "" "" ""
  entry "GREEN AL" "" "" "ROME" NY "13440" "" "" "" ""
}
PAGE2_ENTRIES() {
  entry "SMITH JOHN" "1 ELM ST" "" "ALBANY" NY "12207" "" "(555) 123-4567" "BEST CLIENT" ""
}

# The printer bytes of the lines on stdin, each printed at column 5 with a row
# distance of 2, then a form feed without positioning.
E=$'\033'
print_lines() {  # TYPE
  local line
  while IFS= read -r line; do
    if [ "$1" = 10 ]; then
      # Set-up, the row halved to one line feed, the PCL column move, the text.
      printf '%s\n%s%s' "${E}&k10H${E}&l6D" "${E}&a5C" "$line"
    else
      # Epson: set-up, two line feeds, tab stop at 5 and tab, the text, CR.
      printf '\033x\001\033M\0332\0333\022\n\n\033D\005\000\011%s\r' "$line"
    fi
  done
  if [ "$1" = 10 ]; then printf '\f'; else printf '\f\r'; fi
}

# Waits for the listing's prompt window and answers it with Enter.
answer_prompt() {
  if ! e2e_wait_text "Prepare Printer"; then
    e2e_fail "$1: no 'Prepare Printer' prompt"
    e2e_done
  fi
  e2e_expect_text_at 12 26 "Press [◄─┘] To Print"
  e2e_wait_quiet 0.2
  e2e_keys Enter
}

# --- HP LaserJet: both pages in one go --------------------------------------------
printf '10\r\n1\r\n' >"$E2E_HOME/PRNT.SET"
e2e_start TORB_LPT1=file:out.prn
form_at "$F_NAME" "start"
e2e_type "KEEP ME"
e2e_keys F8
answer_prompt "F8 on type 10"
e2e_wait_no_text "Prepare Printer" || e2e_fail "the prompt stayed"
e2e_wait_no_text "Printing" || e2e_fail "the listing window stayed"
form_at "$F_NAME" "after the listing"
e2e_expect_text_at 9 30 "KEEP ME "   # F8 keeps the typed address
e2e_wait_file_settled "$OUT" 0.5 || e2e_fail "nothing was printed"
{
  { header; PAGE1_ENTRIES; footer 1; } | print_lines 10
  { header; PAGE2_ENTRIES; footer 2; } | print_lines 10
} >"$E2E_DIR/expected.prn"
e2e_expect_file_bytes "listing on type 10" "$OUT" "$E2E_DIR/expected.prn"
e2e_expect_eq "printed lines on type 10" "$(grep -o $'\033&a5C' "$OUT" | wc -l | tr -d ' ')" 70
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0

# --- Epson FX 1050: a prompt before the second page ---------------------------------
e2e_stop
rm -f "$OUT"
printf '11\r\n1\r\n' >"$E2E_HOME/PRNT.SET"
e2e_start TORB_LPT1=file:out.prn
form_at "$F_NAME" "start"
e2e_keys F8
answer_prompt "F8 on type 11"
# After the first page the prompt comes back and the listing waits for it.
e2e_wait_quiet 0.5
e2e_screen | grep -qF "Prepare Printer" || e2e_fail "no prompt before the second page on type 11"
[ "$(e2e_pane '#{cursor_flag}')" = 0 ] || e2e_fail "the listing ended without asking for the second page"
# The first page has reached the port while the prompt for the second waits.
{ header; PAGE1_ENTRIES; footer 1; } | print_lines 11 >"$E2E_DIR/page1.prn"
e2e_wait_file_size "$OUT" "$(e2e_file_size "$E2E_DIR/page1.prn")" 3
e2e_expect_file_bytes "the first page, while the prompt for the second waits" "$OUT" "$E2E_DIR/page1.prn"
answer_prompt "the second page on type 11"
e2e_wait_no_text "Prepare Printer" || e2e_fail "the second prompt stayed"
form_at "$F_NAME" "after the listing"
e2e_wait_file_settled "$OUT" 0.5
{
  { header; PAGE1_ENTRIES; footer 1; } | print_lines 11
  { header; PAGE2_ENTRIES; footer 2; } | print_lines 11
} >"$E2E_DIR/expected.prn"
e2e_expect_file_bytes "listing on type 11" "$OUT" "$E2E_DIR/expected.prn"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

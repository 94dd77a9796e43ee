# torb envelopes: a batch of three envelopes through a file: port gives the
# same bytes as the three envelopes printed one by one with F2 from the
# main screen. On a terminal it asks before each envelope: Enter prints,
# Esc stops the run.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
source "$(dirname "$0")/address_list.sh"
e2e_init "$1"
BOOK="$E2E_HOME/ENV.DAT"
{
  address_record name="SMITH JOHN" street1="5 PINE RD" city=BOSTON state=MA zip=02108 number=1
  address_record name="ADAMS MARY" street1="8 RIVER RD" street2="APT 2" city=TROY state=NY \
    zip=121801234 attn="MR ADAMS" flag=XX rname="ACME CO" rstreet1="9 MILL LN" rcity=TROY \
    rstate=NY rzip=12180 rattn=SALES number=2
  address_record name="BAKER AL" city=ROME state=NY deleted=1 number=3
  address_record name="LEE ANN" street1="1 MAIN ST" city=DENVER state=CO zip=80202 \
    comments1="A LONGER COMMENT THAN THE NAME" number=4
} >"$BOOK"
printf '10\r\n1\r\n' >"$E2E_HOME/PRNT.SET"   # HP LaserJet II/III on LPT1
SINGLE="$E2E_DIR/single.prn"
BATCH="$E2E_DIR/batch.prn"

# --- Three envelopes from the main screen: F2, the row, Enter, Enter ----------
e2e_start "TORB_LPT1=file:$SINGLE"
e2e_wait_text "│Printer Setup=HP LaserJet II/III│" || e2e_fail "no main screen"
for row in 10 11 12; do
  open_list F2 "[F2] - Choose to print"
  select_row "$row"
  e2e_keys Enter
  e2e_wait_text "Insert #10 Envelope" || e2e_fail "row $row: no envelope window"
  e2e_keys Enter
  form_back_to_empty_form "after the envelope of row $row"
done
e2e_keys Escape
e2e_expect_eq "exit status of the full-screen run" "$(e2e_wait_exit)" 0
e2e_stop

# --- The same three as one batch, standard input not a terminal --------------
(cd "$E2E_HOME" && TORB_LPT1="file:$BATCH" "$E2E_TORB" envelopes --all \
  </dev/null >"$E2E_DIR/batch.out" 2>"$E2E_DIR/batch.err")
e2e_expect_eq "exit status of the batch" "$?" 0
grep -q "torb envelopes: 3 of 3 printed" "$E2E_DIR/batch.err" || e2e_fail "no summary: $(cat "$E2E_DIR/batch.err")"
[ -s "$SINGLE" ] || e2e_fail "the main screen printed nothing"
cmp -s "$SINGLE" "$BATCH" ||
  e2e_fail "the batch differs from the single envelopes ($(e2e_file_size "$BATCH") vs $(e2e_file_size "$SINGLE") bytes)"
[ -s "$E2E_DIR/batch.out" ] && e2e_fail "the batch wrote to standard output"

# --- On a terminal: asked before each one; Enter, then Esc stops --------------
: >"$BATCH"
E2E_ARGS=(envelopes --match adams --match lee)
e2e_start "TORB_LPT1=file:$BATCH"
e2e_wait_text "Insert envelope 1 of 2 for ADAMS MARY" || e2e_fail "no question for envelope 1"
e2e_keys Enter
e2e_wait_text "Insert envelope 2 of 2 for LEE ANN" || e2e_fail "no question for envelope 2"
e2e_keys Escape
e2e_expect_eq "exit status after Esc" "$(e2e_wait_exit)" 0
e2e_wait_text "stopped; 1 of 2 printed" || e2e_fail "no word of the stop"
# The first envelope of the single run is ADAMS MARY's (row 10): the same bytes.
head -c "$(e2e_file_size "$BATCH")" "$SINGLE" | cmp -s - "$BATCH" ||
  e2e_fail "the asked-for envelope differs from ADAMS MARY's of the main screen"
[ "$(e2e_file_size "$BATCH")" -gt 0 ] || e2e_fail "Enter printed nothing"
e2e_stop

# --- A printer that is not there: reported, status 1 ----------------------------
(cd "$E2E_HOME" && TORB_LPT2="file:$E2E_DIR/lpt2" "$E2E_TORB" envelopes --all \
  </dev/null 2>"$E2E_DIR/none.err")
e2e_expect_eq "exit status without the printer's port" "$?" 1
grep -q "the printer is not ready" "$E2E_DIR/none.err" || e2e_fail "no message: $(cat "$E2E_DIR/none.err")"
e2e_done

# Three torbs on one address book at the same time. A and B each change
# their own address over and over with F4 (a new Street (1) each round),
# picking it from a list that C keeps changing under them: C deletes a
# filler address with F3, stores the next one and cleans the file up with
# F6, which renumbers every record. Every change that a torb finished must
# be on file at the end, on the one record of its address, and no list
# pick may meet an address that is not the one it showed. Runs only with
# TORB_LONG_TESTS=1 (./test.sh --long).
source "$(dirname "$0")/../e2e/harness.sh"
source "$(dirname "$0")/../e2e/address_form.sh"
if [ "${TORB_LONG_TESTS:-0}" != 1 ]; then
  echo "SKIP: the stress test runs with TORB_LONG_TESTS=1 (./test.sh --long)"
  exit 77
fi
e2e_init "$1"
ROUNDS="${TORB_STRESS_ROUNDS:-30}"
BOOK="$E2E_HOME/ENV.DAT"
E2E_TIMEOUT=20  # three torbs and their waits for each other's locks

# One active record: the name, Street (1) and city, blank-filled.
record() {
  printf '%-31s%-31s%-31s%-31s%-2s%-10s%-31s%-2s%-167s%-3s%-15s%-31s%-31s%-34s' \
    "$1" "$2" "" "$3" NY 13440 "" "" "" "$4" "" "" "" ""
}
{
  record "ANN ADAMS" "A-0" ROME 1
  record "BOB BAKER" "B-0" TROY 2
  record "FILLER 0" "" UTICA 3
} >"$BOOK"

# The active records, one "NAME|STREET" a line, sorted.
active_records() {
  local n size
  size="$(stat -c %s "$BOOK")"
  for ((n = 0; n < size / 450; n++)); do
    tail -c +$((n * 450 + 1)) "$BOOK" | head -c 62 | LC_ALL=C awk '
      { name = substr($0, 1, 31); street = substr($0, 32, 31)
        if (substr(name, 1, 1) == "\377") exit
        sub(/ +$/, "", name); sub(/ +$/, "", street); print name "|" street }'
  done | LC_ALL=C sort
}

# Marks the line of NAME in the F2/F3/F4 list (rows 10 to 19).
mark() {
  local want
  want="$(printf '%-31s' "$1")"
  want="${want%"${want##*[! ]}"}"
  e2e_move_bar_to "$want" Down 10 19 16 47 10 ||
    e2e_move_bar_to "$want" Up 10 19 16 47 10
}

# From the empty form, opens the list of KEY (title TITLE) and marks NAME;
# false, with the failure said for WHO, when it does not come to that.
open_list_at() {
  local key="$1" title="$2" name="$3" who="$4"
  form_at "$F_NAME" "$who"
  e2e_keys "$key"
  e2e_wait_text_at 21 15 "$title" || { e2e_fail "$who: no $key list"; return 1; }
  e2e_wait_quiet 0.1
  mark "$name" || { e2e_fail "$who: no bar on $name"; return 1; }
}

# Changes NAME's Street (1) to each of PREFIX-1 .. PREFIX-ROUNDS with F4.
changer() {
  local name="$1" prefix="$2" r
  for ((r = 1; r <= ROUNDS; r++)); do
    open_list_at F4 "[F4] - Modify" "$name" "$name round $r" || break
    e2e_keys Enter
    e2e_wait_text_at 9 30 "$name" || { e2e_fail "$name round $r: the form is not $name's"; break; }
    form_at "$F_NAME" "$name's form, round $r"
    e2e_keys Enter
    form_at "$F_STREET1" "$name's Street (1), round $r"
    e2e_keys M-c
    e2e_type "$prefix-$r"
    e2e_keys NPage
    e2e_wait_text "PRINT ENVELOPE" || { e2e_fail "$name round $r: no main screen"; break; }
    e2e_wait_no_text "SYSTEM WORKING" || { e2e_fail "$name round $r: the wait did not end"; break; }
    form_at "$F_NAME" "$name after round $r"
  done
  exit "$E2E_FAILURES"
}

# Deletes FILLER k-1, stores FILLER k and cleans up, for k = 1 .. ROUNDS.
cleaner() {
  local k
  for ((k = 1; k <= ROUNDS; k++)); do
    open_list_at F3 "[F3] - Delete" "FILLER $((k - 1))" "C round $k" || break
    e2e_keys Enter
    e2e_wait_no_text "[F3] - Delete" || { e2e_fail "C round $k: the list stayed"; break; }
    form_type_address "FILLER $k" "" "" "UTICA" "NY" "13440" "" N "" "" ""
    form_at_envelope_window "C's store of FILLER $k"
    e2e_keys Escape
    form_back_to_empty_form "C after storing FILLER $k"
    e2e_keys F6
    e2e_wait_no_text "SYSTEM WORKING" || { e2e_fail "C round $k: the clean-up did not end"; break; }
  done
  exit "$E2E_FAILURES"
}

for s in e2e bob cleaner; do
  e2e_use "$s"
  e2e_start
  form_at "$F_NAME" "$s at start"
done

(e2e_use e2e; changer "ANN ADAMS" A) >"$E2E_DIR/ann.log" 2>&1 &
ann=$!
(e2e_use bob; changer "BOB BAKER" B) >"$E2E_DIR/bob.log" 2>&1 &
bob=$!
(e2e_use cleaner; cleaner) >"$E2E_DIR/cleaner.log" 2>&1 &
cleaner=$!
for who in ann bob cleaner; do
  if ! wait "${!who}"; then
    e2e_fail "$who's torb:"
    cat "$E2E_DIR/$who.log"
  fi
done

e2e_expect_eq "the addresses on file" "$(active_records | tr '\n' ',')" \
  "ANN ADAMS|A-$ROUNDS,BOB BAKER|B-$ROUNDS,FILLER $ROUNDS|,"
for s in e2e bob cleaner; do
  e2e_use "$s"
  e2e_keys Escape
  e2e_expect_eq "exit status of $s" "$(e2e_wait_exit)" 0
done
e2e_done

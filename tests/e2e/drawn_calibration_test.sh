# The calibration of a pdf: port as the program wires it: the drawing is
# moved by exactly the offset CALIB.CFG holds for the port, once, not by
# the drawing ports and the printer codes both. Measured with pdftotext
# -bbox on the envelope of `torb envelopes`, for a line printer (Epson,
# whose codes could carry the offset in columns and line feeds) and for a
# PCL printer (offset registration), and on the envelope the full-screen
# program prints.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_records.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
if ! command -v pdftotext >/dev/null 2>&1; then
  echo "SKIP: pdftotext (poppler-utils) is not installed"
  exit 77
fi
address_record name="SMITH JOHN" street1="5 PINE RD" city=BOSTON state=MA zip=02108 number=1 \
  >"$E2E_HOME/ENV.DAT"
: >"$E2E_DIR/no-input"

# The left edge and the top of the word SMITH on the first page, in points.
word_place() {
  pdftotext -bbox -f 1 -l 1 "$1" - |
    sed -n 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)".*>SMITH<.*/\1 \2/p' | head -1
}

# Sets the printer type and CALIB.CFG ($2; empty: no file).
settings() {
  printf '%s\r\n1\r\n' "$1" >"$E2E_HOME/PRNT.SET"
  rm -f "$E2E_HOME/CALIB.CFG"
  if [ -n "$2" ]; then printf '%s\r\n' "$2" >"$E2E_HOME/CALIB.CFG"; fi
}

# Draws the book's envelope with torb envelopes on the pdf: port $1.
draw() {
  (cd "$E2E_HOME" && TORB_LPT1="pdf:$1" "$E2E_TORB" envelopes --all \
    <"$E2E_DIR/no-input" >"$E2E_DIR/out" 2>"$E2E_DIR/err") ||
    e2e_fail "torb envelopes failed: $(cat "$E2E_DIR/err")"
}

# How far SMITH moved from the drawing $1 to the drawing $2, in points.
moved_by() {
  local plain moved
  plain="$(word_place "$1")"
  moved="$(word_place "$2")"
  if [ -z "$plain" ] || [ -z "$moved" ]; then
    echo "no SMITH on the page"
    return
  fi
  awk -v a="$plain" -v b="$moved" 'BEGIN {
    split(a, p, " "); split(b, m, " "); printf "%.2f %.2f", m[1] - p[1], m[2] - p[2] }'
}

# 12.7 mm right is 36 points, 6.35 mm up is 18 points.
for type in 11 10; do
  settings "$type" ""
  draw "$E2E_DIR/plain-$type.pdf"
  settings "$type" "LPT1 12.7 -6.35"
  draw "$E2E_DIR/moved-$type.pdf"
  e2e_expect_eq "type $type: SMITH moved (right, down) in points" \
    "$(moved_by "$E2E_DIR/plain-$type.pdf" "$E2E_DIR/moved-$type.pdf")" "36.00 -18.00"
done

# The same on the Epson from the address screen: the address typed, Enter.
full_screen() {
  e2e_start "TORB_LPT1=pdf:$1"
  e2e_wait_text "Printer Setup=Epson" || e2e_fail "no main screen"
  form_type_address "SMITH ANN" "1 ELM ST" "" "ROME" "NY" "13440" "" N "" "" ""
  form_at_envelope_window "the envelope"
  e2e_keys Enter
  form_back_to_empty_form "after the envelope"
  e2e_keys Escape
  e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
  e2e_stop
  rm -f "$E2E_HOME/ENV.DAT"  # the address typed is stored: the next run starts as this one
}
settings 11 ""
full_screen "$E2E_DIR/full-plain.pdf"
settings 11 "LPT1 12.7 -6.35"
full_screen "$E2E_DIR/full-moved.pdf"
e2e_expect_eq "full screen: SMITH moved (right, down) in points" \
  "$(moved_by "$E2E_DIR/full-plain.pdf" "$E2E_DIR/full-moved.pdf")" "36.00 -18.00"
e2e_done

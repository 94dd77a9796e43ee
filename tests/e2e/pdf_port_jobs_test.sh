# A pdf: port over several print jobs of one run: each envelope printed
# from the address screen adds its page at the end of the file, which after
# every job is a whole, well-formed PDF (pdfinfo counts the pages, qpdf
# --check reads every object) with the envelopes in the order printed; the
# bytes of the file before the job stay as they were.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
for tool in pdfinfo pdftotext qpdf; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh test)"
    exit 77
  fi
done
PDF="$E2E_DIR/run.pdf"
e2e_start "TORB_LPT1=pdf:$PDF"
expect_main_screen
names=("ANN LEE" "BOB HILL" "CY YOUNG" "DI PARK")
before="$E2E_DIR/before.pdf"
: >"$before"
for ((job = 1; job <= ${#names[@]}; job++)); do
  name="${names[job - 1]}"
  form_type_address "$name" "$job ELM ST" "" "ROME" "NY" "13440" "" N "" "" ""
  form_at_envelope_window "envelope $job"
  e2e_keys Enter
  form_back_to_empty_form "after envelope $job"
  e2e_wait_file_settled "$PDF" || e2e_fail "job $job: no $PDF"
  e2e_expect_eq "job $job: pages" "$(pdfinfo "$PDF" 2>&1 | awk '/^Pages:/ {print $2}')" "$job"
  qpdf --check "$PDF" >"$E2E_DIR/check" 2>&1 ||
    e2e_fail "job $job: qpdf --check: $(cat "$E2E_DIR/check")"
  grep -q "No syntax or stream encoding errors found" "$E2E_DIR/check" ||
    e2e_fail "job $job: qpdf --check: $(cat "$E2E_DIR/check")"
  e2e_expect_eq "job $job: the name on page $job" \
    "$(pdftotext -f "$job" -l "$job" "$PDF" - | grep -c "$name")" 1
  head -c "$(e2e_file_size "$before")" "$PDF" | cmp -s - "$before" ||
    e2e_fail "job $job: the bytes of the file before it changed"
  cp "$PDF" "$before"
done
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

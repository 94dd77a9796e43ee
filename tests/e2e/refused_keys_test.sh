# A refused key rings the bell and takes no time from the keys after it: a
# paste of 5,000 characters into the 31-cell Name field (and one into the
# yes/no field) is read through at once, the keys typed after it take
# effect, and each paste rings the bell once rather than once a key.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
e2e_start
expect_main_screen
# Every byte torb writes to the terminal, to count its bells.
e2e_tmux pipe-pane -t "$E2E_TARGET" -o "cat >>$(printf '%q' "$E2E_DIR/output")"

bells_written() {
  tr -cd '\a' <"$E2E_DIR/output" | wc -c | tr -d ' '
}

# A paste rings the bell at least once (its keys are refused) and about once
# a burst of keys: far fewer times than the keys it refused.
expect_few_bells() {
  local before="$1" label="$2" now
  now="$(bells_written)"
  if ((now <= before)); then
    e2e_fail "$label: no bell for the refused keys"
  elif ((now - before > 3)); then
    e2e_fail "$label: $((now - before)) bells, expected one for the paste"
  fi
}

letters="$(printf 'PASTE%.0s' {1..1000})"  # 5,000 characters

form_at "$F_NAME" "start"
bells="$(bells_written)"
e2e_type "$letters"
e2e_keys Enter
e2e_type "12 ELM ST"
if e2e_wait_text_at 10 30 "12 ELM ST"; then
  e2e_expect_text_at 9 30 "PASTEPASTEPASTEPASTEPASTEPASTEP"
  expect_few_bells "$bells" "the paste into Name"
else
  e2e_fail "the keys after the paste into Name did not arrive"
fi
e2e_keys Enter Enter
form_at "$F_CITY" "after Street (2)"
e2e_type "ALBANY"; e2e_keys Enter
form_at "$F_STATE" "after City"
e2e_type "NY"; e2e_keys Enter
form_at "$F_ZIP" "after State"
e2e_keys Enter
form_at "$F_ATTN" "after ZIP"
e2e_keys Enter
form_at_yes_no "after Attention"
bells="$(bells_written)"
e2e_type "${letters:0:2000}"  # none of them is yes or no
e2e_type "N"
form_at "$F_PHONE" "after the paste into Return Addr"
e2e_type "5551234"
e2e_wait_text_at 17 30 "5551234" || e2e_fail "the Phone typed after the paste did not arrive"
expect_few_bells "$bells" "the paste into Return Addr"

e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

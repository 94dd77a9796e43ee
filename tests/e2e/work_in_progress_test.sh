# Long work shows on the screen while it goes on. On a slow disk (every
# file read 80 ms longer) the F6 clean-up panel "SYSTEM WORKING" and its
# progress marks, and the panel of Clean Letter File, are on the screen
# while the clean-up runs, the marks growing, until the panel closes.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_records.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
slow_disk="$(realpath -- "$2")"

# Samples the screen until "SYSTEM WORKING" has come and gone; sets
# SEEN_WORKING to 1 when it was seen and MARK_COUNTS to the distinct
# numbers of progress marks (░) seen on ROW beside it.
watch_panel() {
  local row="$1" i screen marks
  SEEN_WORKING=0 MARK_COUNTS=""
  for ((i = 0; i < 400; i++)); do
    screen="$(e2e_screen)"
    if grep -qF "SYSTEM WORKING" <<<"$screen"; then
      SEEN_WORKING=1
      marks="$(sed -n "${row}p" <<<"$screen" | grep -o '░' | wc -l | tr -d ' ')"
      [[ " $MARK_COUNTS " == *" $marks "* ]] || MARK_COUNTS+=" $marks"
    elif ((SEEN_WORKING)); then
      return 0
    fi
    sleep 0.03
  done
}

# Expects the panel seen with at least two different numbers of marks.
expect_progress_shown() {
  local label="$1"
  if ((SEEN_WORKING == 0)); then
    e2e_fail "$label: \"SYSTEM WORKING\" never showed"
  elif (($(wc -w <<<"$MARK_COUNTS") < 2)); then
    e2e_fail "$label: the progress marks did not grow on the screen (seen:$MARK_COUNTS)"
  fi
}

# --- F6 over 30 records ---------------------------------------------------
for ((n = 1; n <= 30; n++)); do
  address_record name="PERSON $n" city=ALBANY state=NY number="$n"
done >"$E2E_HOME/ENV.DAT"
e2e_start "LD_PRELOAD=$slow_disk" SLOW_DISK_MS=80
form_at "$F_NAME" "start"
e2e_keys F6
watch_panel 15
expect_progress_shown "F6"
form_at "$F_NAME" "after F6"
e2e_expect_eq "ENV.DAT after F6" "$(e2e_file_size "$E2E_HOME/ENV.DAT")" 13500

# --- Clean Letter File over 20 letters --------------------------------------
for ((n = 1; n <= 20; n++)); do
  printf '%-8.8s%-3.3s%5440s' "L$n" "$n" ''
done >"$E2E_HOME/ENVLTR.DAT"
e2e_keys F7
e2e_wait_text_at 10 42 "CORRESPONDENCE" || e2e_fail "F7 did not open the correspondence menu"
e2e_move_bar_to "Clean Letter File" Down 12 16 41 60 ||
  e2e_fail "could not mark Clean Letter File"
e2e_keys Enter
watch_panel 14
expect_progress_shown "Clean Letter File"
e2e_wait_text_at 10 42 "CORRESPONDENCE" || e2e_fail "the menu did not come back after the clean-up"

e2e_done

# A long session: at least 10,000 keys across every screen of torb (the
# address form, the help box, the lists of F2, F3 and F4, the clean-up, the
# printer and envelope setups, the listing, the correspondence menu with the
# letter editor, printing, deleting and cleaning letters), in rounds that
# each come back to the main screen. torb must not end or crash, its memory
# (VmRSS) must not grow beyond a small bound from the second round on, and
# every data file must be whole afterwards. Runs only with TORB_LONG_TESTS=1
# (./test.sh --long).
source "$(dirname "$0")/../e2e/harness.sh"
source "$(dirname "$0")/reliability.sh"
torb="$1"
if [ "${TORB_LONG_TESTS:-0}" != 1 ]; then
  echo "SKIP: the long session runs with TORB_LONG_TESTS=1 (./test.sh --long)"
  exit 77
fi
KEYS_WANTED="${TORB_LONG_KEYS:-10000}"
MAX_ROUNDS=200
GROWTH_LIMIT_KB=4096  # VmRSS may grow by at most this much after round 2

KEYS=0
# Tmux key names, each one key.
keys() {
  e2e_keys "$@"
  KEYS=$((KEYS + $#))
}
# A text typed key by key.
type_text() {
  e2e_type "$1"
  KEYS=$((KEYS + ${#1}))
}
# Keys for a pick list, a prompt or a dialog, which drop keys typed ahead:
# each sent only while torb waits for a key, the next one only once torb
# has read it (rel_pick_key).
pick() {
  local k
  for k in "$@"; do
    rel_pick_key "$k" || { e2e_fail "round $ROUND: the list did not take $k"; return 1; }
    KEYS=$((KEYS + 1))
  done
}
need() {
  e2e_wait_text "$1" || { e2e_fail "round $ROUND: '$1' did not appear ($2)"; return 1; }
}
# The main screen, ready for the address form: its texts, and no box open
# inside the main window.
main_showing() {
  [ "$(e2e_text_at 21 27 24)" = " │[ESC]=Exit│[F1]=HELP│ " ] &&
    [ "$(e2e_text_at 9 24 5)" = "Name:" ] &&
    ! e2e_screen | sed -n '8,20p' | cut -c17-61 | grep -q '[┌╔└╚]'
}
wait_main() {
  local i
  e2e_bound
  for ((i = 0; i < E2E_BOUND * 20; i++)); do
    main_showing && return 0
    sleep 0.05
  done
  e2e_gave_up "the main screen after $1" || true
  e2e_fail "round $ROUND: no main screen after $1"
  return 1
}
# The envelope prompt after a form or list: Enter prints.
envelope() {
  need "Envelope" "envelope prompt for $1" || return 1
  pick Enter || return 1
  wait_main "$1"
}
alive() {
  [ -d "/proc/$PID" ] && [ ! -e "$E2E_DIR/status" ]
}

# The address form, filled in and left with Enter on the last field: the
# envelope prints and a new name and city go into the book.
new_address() {
  local n="$1"
  type_text "Long Person $n"; keys Enter
  type_text "$n Oak Street"; keys Enter
  type_text "Suite $n"; keys Enter
  type_text "Town $((n % 7))"; keys Enter
  type_text "co"; keys Enter
  type_text "80301$(printf %04d "$n")"; keys Enter
  type_text "Attn $n"; keys Enter
  keys N  # no return address
  type_text "30355512$(printf %02d $((n % 100)))"; keys Enter
  # Editing keys in a comment: moves, deletions, insert mode.
  type_text "first comment"
  keys Home Right Right DC BSpace End Left Left IC
  type_text "xy"
  keys IC Enter
  type_text "second comment $n"; keys Enter
  envelope "a new address"
}

help_box() {
  keys F1
  need "[F1] HELP key pressed" "help box" || return 1
  keys Enter F2 Up x  # ignored: only Esc closes it
  pick Escape || return 1
  wait_main "the help box"
}

print_chosen() {
  keys F2
  need "[F2] - Choose to print" "F2 list" || return 1
  pick Down Enter || return 1
  envelope "printing a chosen address"
}

modify_first() {
  keys F4
  need "[F4] - Modify" "F4 list" || return 1
  pick Enter || return 1
  need "Comments 2:" "modify screen" || return 1
  keys Enter Enter Enter Enter Enter Enter Enter N Enter Enter
  keys End
  type_text " changed in round $ROUND"
  keys Enter
  wait_main "modifying an address"
}

delete_second() {
  keys F3
  need "[F3] - Delete" "F3 list" || return 1
  pick Down Enter || return 1
  wait_main "deleting an address"
}

clean_up() {
  keys F6
  wait_main "the clean-up"
}

ENVELOPE=3
envelope_size() {
  keys F9
  need "ENVELOPE SIZE SETUP" "F9 list" || return 1
  if ((ENVELOPE == 3)); then pick Down; ENVELOPE=4; else pick Up; ENVELOPE=3; fi || return 1
  pick Enter || return 1
  wait_main "the envelope size"
}

printer_setup() {
  keys F5
  need "PRINTER SETUP" "F5 list" || return 1
  pick Down Up Enter || return 1
  wait_main "the printer setup"
}

listing() {
  keys F8
  need "Prepare Printer" "F8 prompt" || return 1
  # The prompt comes again before every page of a sheet-fed printer.
  local page
  for ((page = 0; page < 60; page++)); do
    pick Enter || return 1
    main_showing && break
    e2e_wait_text "Prepare Printer" 2 || break
  done
  wait_main "the listing"
}

MENU_AT=1  # the menu keeps the item chosen last
menu_item() {
  local want="$1"
  while ((MENU_AT < want)); do pick Down || return 1; MENU_AT=$((MENU_AT + 1)); done
  while ((MENU_AT > want)); do pick Up || return 1; MENU_AT=$((MENU_AT - 1)); done
  pick Enter
}

LETTERS=0  # active letters in the file
letter_text() {
  type_text "Dear ^TO_NAME^,"; keys Enter Enter
  type_text "This is letter $ROUND of the long session. It runs on past the right margin of"
  type_text " the editor so that the words wrap onto the next line by themselves, twice over,"
  type_text " and then it goes on a little more for good measure."
  keys Enter Enter
  type_text "Your city: ^TO_CITY^, your phone: ^TO_PHONE^, the date: ^DATE^."
  keys Enter
  keys Up Up Home Right Right Right C-Right C-Left End DC BSpace PPage NPage C-Home C-End
  keys IC
  type_text "Insert mode text. "
  keys IC
  type_text "Sincerely, the tester"
}

correspondence() {
  keys F7
  need "CORRESPONDENCE" "F7 menu" || return 1
  # Create a letter.
  menu_item 1 || return 1
  need "named:" "name dialog" || return 1
  type_text "R$ROUND"; keys Enter
  need "Mode=" "editor" || return 1
  letter_text
  keys F10
  if ((LETTERS == 0)); then
    need "CORRESPONDENCE" "menu after the first letter" || return 1
  else
    need "named:" "name dialog after a letter" || return 1
    pick Escape || return 1
  fi
  LETTERS=$((LETTERS + 1))
  need "Clean Letter File" "menu after creating" || return 1
  # Modify the first letter of the list.
  menu_item 2 || return 1
  pick Enter || return 1
  need "Mode=" "editor to modify" || return 1
  keys C-End Enter
  type_text "P.S. changed in round $ROUND"
  keys F10
  pick Escape || return 1
  need "Clean Letter File" "menu after modifying" || return 1
  # Print the first letter for the second address.
  menu_item 3 || return 1
  pick Enter || return 1
  pick Down Enter || return 1
  need "Prepare Printer" "letter print prompt" || return 1
  pick Enter || return 1
  need "Clean Letter File" "menu after printing" || return 1
  # Delete the first letter, keeping at least one.
  if ((LETTERS > 1)); then
    menu_item 4 || return 1
    pick Enter Escape || return 1
    LETTERS=$((LETTERS - 1))
    need "Clean Letter File" "menu after deleting" || return 1
  fi
  # Clean the letter file; the help box of the menu on the way.
  menu_item 5 || return 1
  need "Clean Letter File" "menu after cleaning" || return 1
  pick F1 || return 1
  pick Escape || return 1
  need "Clean Letter File" "menu after its help" || return 1
  pick Escape || return 1
  wait_main "the correspondence menu" || return 1
  # The addressee is on the main screen now: print its envelope.
  if [ -n "$(e2e_text_at 9 30 31 | tr -d ' ')" ]; then
    keys NPage
    envelope "the addressee's envelope"
  fi
}

memory() {
  awk -v f="$1" '$1 == f":" {print $2}' "/proc/$PID/status" 2>/dev/null
}

e2e_init "$torb"
rel_write_book "$E2E_HOME/ENV.DAT" 5 0
e2e_start
PID="$(e2e_pid)"
ROUND=0
wait_main "start-up" || e2e_done
RSS2=""
PEAK_RSS=0
while ((KEYS < KEYS_WANTED && ROUND < MAX_ROUNDS)); do
  ROUND=$((ROUND + 1))
  new_address "$ROUND" &&
    help_box &&
    print_chosen &&
    modify_first &&
    delete_second &&
    new_address "$((ROUND + 1000))" &&
    clean_up &&
    envelope_size &&
    printer_setup &&
    listing &&
    correspondence || break
  alive || { e2e_fail "round $ROUND: torb is gone"; break; }
  rss="$(memory VmRSS)"
  ((rss > PEAK_RSS)) && PEAK_RSS=$rss
  ((ROUND == 2)) && RSS2=$rss
  echo "round $ROUND: $KEYS keys, VmRSS ${rss} kB, VmHWM $(memory VmHWM) kB"
done
HWM="$(memory VmHWM)"
RSS="$(memory VmRSS)"
if ((E2E_FAILURES == 0)); then
  ((KEYS >= KEYS_WANTED)) || e2e_fail "only $KEYS keys were sent"
  if [ -n "$RSS2" ] && ((RSS - RSS2 > GROWTH_LIMIT_KB)); then
    e2e_fail "memory grew from ${RSS2} kB (round 2) to ${RSS} kB"
  fi
  # Leave with Esc: a normal end.
  keys Escape
  e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
  e2e_modes_restored || e2e_fail "terminal modes differ after torb"
fi
for check in "ENV.DAT 450 336" "ENVLTR.DAT 5451 8"; do
  set -- $check
  why="$(rel_check_records "$E2E_HOME/$1" "$2" "$3")" || e2e_fail "$why"
done
grep -qaE $'^[0-9]+\r$' "$E2E_HOME/TORB.CFG" && [ "$(wc -l <"$E2E_HOME/TORB.CFG")" = 1 ] ||
  e2e_fail "TORB.CFG is not one number line: $(od -c "$E2E_HOME/TORB.CFG" | head -2)"
[ "$(grep -caE $'^[0-9]+\r$' "$E2E_HOME/PRNT.SET")" = 2 ] && [ "$(wc -l <"$E2E_HOME/PRNT.SET")" = 2 ] ||
  e2e_fail "PRNT.SET is not two number lines: $(od -c "$E2E_HOME/PRNT.SET" | head -2)"
[ -s "$E2E_HOME/LPT1.PRN" ] || e2e_fail "nothing was printed"
echo "long session: $ROUND rounds, $KEYS keys sent, peak VmRSS ${PEAK_RSS} kB, VmHWM ${HWM} kB," \
  "ENV.DAT $(($(stat -c %s "$E2E_HOME/ENV.DAT") / 450)) records," \
  "ENVLTR.DAT $(($(stat -c %s "$E2E_HOME/ENVLTR.DAT" 2>/dev/null || echo 0) / 5451)) records," \
  "LPT1.PRN $(stat -c %s "$E2E_HOME/LPT1.PRN" 2>/dev/null || echo 0) bytes"
e2e_done

# The correspondence menu (F7) and its letter lists, for sourcing after
# harness.sh.

# The marked item of the menu.
menu_bar() { e2e_bar_text 12 16 41 60; }

# Marks the menu item TEXT and chooses it with Enter.
choose_item() {
  e2e_move_bar_to "$1" Down 12 16 41 60 || e2e_move_bar_to "$1" Up 12 16 41 60 ||
    e2e_fail "could not mark '$1' (marked: '$(menu_bar)')"
  e2e_keys Enter
}

# Waits until the menu is shown and the screen is still; ends the test
# when it is not (WHO says whose menu, for the message).
in_menu() {
  e2e_wait_text_at 10 42 "CORRESPONDENCE" || { e2e_fail "$1: no menu"; e2e_done; }
  e2e_wait_quiet 0.2
}

# Waits for a letter list; ends the test when none comes.
letter_list() {
  e2e_wait_text "EXISTING LETTERS" || { e2e_fail "no letter list for $1"; e2e_done; }
  e2e_wait_quiet 0.2
}

# Marks letter NAME in the letter list and chooses it with Enter.
choose_letter() {
  letter_list "$1"
  e2e_move_bar_to "$1" Down 9 21 19 36 || e2e_move_bar_to "$1" Up 9 21 19 36 ||
    e2e_fail "could not mark $1"
  e2e_keys Enter
}

# In each of the tmux sessions named, leaves the menu with Esc and torb
# with Esc on the empty form; each must end with status 0 (needs
# address_form.sh).
leave_menu_and_torb() {
  local s
  for s in "$@"; do
    e2e_use "$s"
    e2e_keys Escape
    form_at "$F_NAME" "$s after the menu"
    e2e_keys Escape
    e2e_expect_eq "exit status of $s" "$(e2e_wait_exit)" 0
  done
}

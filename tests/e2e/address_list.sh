# The F2, F3 and F4 address list as the tests drive it, for sourcing after
# harness.sh.

# The list line of an address: the name in 31 cells, "│", 14 cells of city.
line() { printf '%-31s│%-14s' "$1" "$2"; }

# The row (10 to 20) whose list line carries the bar, or 0.
bar_row() {
  e2e_read_cells
  local row
  for ((row = 10; row <= 20; row++)); do
    if [ "$(e2e_color_at "$row" 17)" = 0/6 ]; then
      echo "$row"
      return
    fi
  done
  echo 0
}

# Moves the bar to ROW one key at a time, waiting for each move.
select_row() {
  local want="$1" now i
  for ((i = 0; i < 15; i++)); do
    now="$(bar_row)"
    [ "$now" = "$want" ] && return 0
    if ((now == 0)); then
      sleep 0.1
      continue
    fi
    if ((now < want)); then e2e_keys Down; else e2e_keys Up; fi
    local j
    for ((j = 0; j < 20; j++)); do
      [ "$(bar_row)" != "$now" ] && break
      sleep 0.05
    done
  done
  e2e_fail "could not move the bar to row $want (it is on row $(bar_row))"
  e2e_done
}

# Opens the list with KEY and waits for TITLE.
open_list() {
  e2e_keys "$1"
  if ! e2e_wait_text_at 21 15 "$2"; then
    e2e_fail "$1 did not open the list '$2'"
    e2e_done
  fi
  e2e_wait_quiet 0.2
}

# End-to-end harness: runs the built torb in a private tmux server at
# 80 x 25, types into it and reads the screen back. Sourced by every
# tests/e2e/*_test.sh; each test is one bash script that gets the path of
# torb as its first argument and exits 0 (pass), 1 (fail) or 77 (skipped:
# no tmux).
#
#   source "$(dirname "$0")/harness.sh"
#   e2e_init "$1"
#   e2e_start [NAME=VALUE ...]        # torb with extra environment
#   e2e_wait_text "PRINT ENVELOPE" || e2e_fail "no main screen"
#   e2e_expect_text_at 7 32 "PRINT ENVELOPE"
#   e2e_keys Escape
#   e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
#   e2e_done
#
# torb runs in $E2E_HOME, a fresh empty directory, as its current (data)
# directory, with PATH=/usr/local/bin:/usr/bin:/bin (data files are looked
# for along PATH too) and no TORB_LPTn/TORB_COMn ports unless the test
# passes them to e2e_start, e.g. e2e_start "TORB_LPT1=file:$E2E_DIR/lpt1".
# Arguments for torb itself go into the array E2E_ARGS before e2e_start.
# Rows and columns count from 1, as in the program.

set -u

E2E_TORB=""
E2E_DIR=""        # scratch directory of this test, removed at the end
E2E_HOME=""       # torb's current directory
E2E_SOCKET=""
E2E_TERM="${E2E_TERM:-tmux-256color}"  # TERM inside tmux
E2E_TIMEOUT="${E2E_TIMEOUT:-10}"       # seconds any wait may take
# Seconds a wait may take once the test has failed: what is left to see is
# detail, and a test whose first wait failed should not sit out every
# later wait in full.
E2E_TIMEOUT_AFTER_FAILURE="${E2E_TIMEOUT_AFTER_FAILURE:-1}"
E2E_BOUND=0       # the bound of the wait in progress, in seconds (e2e_bound)
E2E_FAILURES=0
E2E_TARGET="e2e"  # the tmux session (one window, one pane) keys and screens go to
E2E_RUN=""        # where the wrapper of that session's torb keeps its pid and status
E2E_ARGS=()       # arguments e2e_start gives torb

# Sets the test up; skips it (exit 77) when tmux is missing.
e2e_init() {
  E2E_TORB="$(realpath -- "$1" 2>/dev/null || printf '%s' "$1")"
  if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 77
  fi
  if [ ! -x "$E2E_TORB" ]; then
    echo "FAIL: no program at $E2E_TORB"
    exit 1
  fi
  E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/torb-e2e.XXXXXX")"
  E2E_HOME="$E2E_DIR/home"
  E2E_RUN="$E2E_DIR"
  mkdir -p "$E2E_HOME"
  E2E_SOCKET="torb-e2e-$$-$RANDOM"
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE TMUX NO_COLOR
  local port
  for port in LPT1 LPT2 LPT3 LPT4 COM1 COM2 COM3 COM4; do
    unset "TORB_$port"  # only the ports a test names are installed
  done
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  if [ -n "$E2E_SOCKET" ]; then
    local socket
    socket="$(e2e_tmux display-message -p '#{socket_path}' 2>/dev/null)"
    e2e_tmux kill-server >/dev/null 2>&1 || true
    # kill-server leaves the socket file behind.
    rm -f "${socket:-${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET}"
  fi
  if [ -n "$E2E_DIR" ]; then
    rm -rf "$E2E_DIR"
  fi
  E2E_SOCKET="" E2E_DIR="" E2E_HOME=""
}

e2e_tmux() {
  tmux -L "$E2E_SOCKET" -f /dev/null "$@"
}

# Switches to the tmux session NAME: from now on e2e_start, e2e_keys,
# e2e_screen, e2e_wait_exit, ... work on the torb of that session, so that
# a test can run two programs side by side on one $E2E_HOME. The first
# session is "e2e". tmux takes a target that begins a window's name for that
# window, so NAME must not begin "bash", "torb" or "sleep" ("other" is fine).
e2e_use() {
  E2E_TARGET="$1"
  if [ "$1" = e2e ]; then
    E2E_RUN="$E2E_DIR"
  else
    E2E_RUN="$E2E_DIR/session-$1"
    mkdir -p "$E2E_RUN"
  fi
}

# Starts the test's tmux server with one 80 x 25 pane of the terminal type
# under test that runs the shell script SCRIPT and stays once it ends.
e2e_run_in_pane() {
  e2e_tmux start-server \; \
    set -g default-terminal "$E2E_TERM" \; \
    set -sg escape-time 0 \; \
    set -g remain-on-exit on \; \
    set -g status off \; \
    new-session -d -s "$E2E_TARGET" -x 80 -y 25 "bash $(printf '%q' "$1")"
}

# Starts torb in an 80 x 25 pane, with the NAME=VALUE arguments added to
# its environment, and waits until it runs. A wrapper shell records the
# terminal modes before and after and torb's exit status, and stays alive
# afterwards so that the pane shows what torb left behind.
e2e_start() {
  local assignments="" a arguments=""
  for a in "$@"; do
    assignments+=" $(printf '%q' "$a")"
  done
  for a in ${E2E_ARGS[@]+"${E2E_ARGS[@]}"}; do
    arguments+=" $(printf '%q' "$a")"
  done
  cat >"$E2E_RUN/run.sh" <<EOF
cd $(printf '%q' "$E2E_HOME") || exit 1
stty -g >$(printf '%q' "$E2E_RUN/stty.before")
echo "e2e: shell before torb"
env PATH=/usr/local/bin:/usr/bin:/bin$assignments sh -c 'echo \$\$ >"\$0"; exec "\$@"' $(printf '%q' "$E2E_RUN/pid") $(printf '%q' "$E2E_TORB")$arguments
echo \$? >$(printf '%q' "$E2E_RUN/status.part")
stty -g >$(printf '%q' "$E2E_RUN/stty.after")
mv $(printf '%q' "$E2E_RUN/status.part") $(printf '%q' "$E2E_RUN/status")
echo "e2e: shell after torb"
exec sleep 3600
EOF
  e2e_run_in_pane "$E2E_RUN/run.sh"
  if ! e2e_wait_file "$E2E_RUN/pid"; then
    e2e_fail "torb did not start"
    e2e_done
  fi
}

# Sets E2E_BOUND to the seconds a wait may take: SECONDS (E2E_TIMEOUT when
# not given), but no more than E2E_TIMEOUT_AFTER_FAILURE once the test has
# failed.
e2e_bound() {
  E2E_BOUND="${1:-$E2E_TIMEOUT}"
  if ((E2E_FAILURES > 0 && E2E_BOUND > E2E_TIMEOUT_AFTER_FAILURE)); then
    E2E_BOUND="$E2E_TIMEOUT_AFTER_FAILURE"
  fi
}

# Says on standard error what a wait that timed out was waiting for, and
# returns false.
e2e_gave_up() {
  echo "e2e: gave up after $E2E_BOUND s waiting for $*" >&2
  return 1
}

# Waits until a file exists; false after the timeout.
e2e_wait_file() {
  local file="$1" limit i
  e2e_bound "${2:-}"
  limit=$((E2E_BOUND * 20))
  for ((i = 0; i < limit; i++)); do
    [ -e "$file" ] && return 0
    sleep 0.05
  done
  [ -e "$file" ] || e2e_gave_up "the file $file"
}

# The process id of torb.
e2e_pid() {
  cat "$E2E_RUN/pid"
}

# Sends tmux key names (Escape, Enter, F1, Up, PPage, BTab, C-Left, M-c, ...).
e2e_keys() {
  e2e_tmux send-keys -t "$E2E_TARGET" "$@"
}

# Types a text literally, one key per character.
e2e_type() {
  e2e_tmux send-keys -t "$E2E_TARGET" -l "$1"
}

# Resizes the terminal.
e2e_resize() {
  e2e_tmux resize-window -t "$E2E_TARGET" -x "$1" -y "$2"
}

# A tmux format of the pane, e.g. '#{alternate_on}' or '#{cursor_x}'.
e2e_pane() {
  e2e_tmux display-message -p -t "$E2E_TARGET" "$1"
}

# The screen as text, one line a row.
e2e_screen() {
  e2e_tmux capture-pane -p -N -t "$E2E_TARGET"
}

# Row N of the screen, padded with blanks to 80 columns.
e2e_row() {
  local line
  line="$(e2e_screen | sed -n "${1}p")"
  while [ "${#line}" -lt 80 ]; do line+=" "; done
  printf '%s' "$line"
}

# LENGTH characters of the screen from (ROW, COLUMN).
e2e_text_at() {
  local line
  line="$(e2e_row "$1")"
  printf '%s' "${line:$(($2 - 1)):$3}"
}

# Waits until the text appears anywhere on the screen; false after the
# timeout.
e2e_wait_text() {
  local text="$1" limit i
  e2e_bound "${2:-}"
  limit=$((E2E_BOUND * 20))
  for ((i = 0; i < limit; i++)); do
    if e2e_screen | grep -qF -- "$text"; then
      return 0
    fi
    sleep 0.05
  done
  e2e_gave_up "the text \"$text\" on the screen"
}

# Waits until the text stands at (ROW, COLUMN); false after the timeout.
e2e_wait_text_at() {
  local row="$1" column="$2" text="$3" limit i
  e2e_bound "${4:-}"
  limit=$((E2E_BOUND * 20))
  for ((i = 0; i < limit; i++)); do
    if [ "$(e2e_text_at "$row" "$column" "${#text}")" = "$text" ]; then
      return 0
    fi
    sleep 0.05
  done
  e2e_gave_up "the text \"$text\" at row $row, column $column (there: \"$(e2e_text_at "$row" "$column" "${#text}")\")"
}

# Waits for torb to end and prints its exit status (128 + N after signal N);
# prints "running" when it is still running after the timeout.
e2e_wait_exit() {
  if e2e_wait_file "$E2E_RUN/status" "${1:-$E2E_TIMEOUT}"; then
    cat "$E2E_RUN/status"
  else
    echo running
  fi
}

# True when the terminal modes after torb are those it started with.
e2e_modes_restored() {
  [ -s "$E2E_RUN/stty.before" ] && cmp -s "$E2E_RUN/stty.before" "$E2E_RUN/stty.after"
}

# Reads the screen with its colours into per-cell arrays:
#   E2E_CH[row,col]     the character
#   E2E_FG[row,col]     foreground 0-15 (terminal colours: 0 black, 1 red,
#                       2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
#                       7 white, 8-15 bright), the default taken as 7
#   E2E_BG[row,col]     background 0-15, the default taken as 0
#   E2E_FLAGS[row,col]  "b" bold, "k" blink, "r" reverse, in that order
#   E2E_SET[row,col]    which colours the program set, "f" the foreground,
#                       "b" the background ("fb", "f", "b" or ""); the
#                       others are the terminal's own, which a terminal
#                       with a light theme shows dark on light
# capture-pane -e gives colour codes only where they change (also from one
# line to the next), so the state is carried along.
declare -gA E2E_CH E2E_FG E2E_BG E2E_FLAGS E2E_SET
e2e_read_cells() {
  E2E_CH=() E2E_FG=() E2E_BG=() E2E_FLAGS=() E2E_SET=()
  local fg=7 bg=0 bold="" blink="" reverse="" fgset="" bgset="" row=0 line col part sgr text i
  local -a parts codes
  while IFS= read -r line || [ -n "$line" ]; do
    row=$((row + 1))
    col=0
    IFS=$'\e' read -r -d '' -a parts < <(printf '%s\0' "$line")
    for ((p = 0; p < ${#parts[@]}; p++)); do
      part="${parts[p]}"
      if ((p > 0)); then
        # "[codes m" then text
        sgr="${part%%m*}"
        text="${part#*m}"
        sgr="${sgr#[}"
        IFS=';' read -r -a codes <<<"${sgr:-0}"
        for ((i = 0; i < ${#codes[@]}; i++)); do
          local c="${codes[i]:-0}"
          case "$c" in
            0) fg=7 bg=0 bold="" blink="" reverse="" fgset="" bgset="" ;;
            1) bold=b ;;
            5) blink=k ;;
            7) reverse=r ;;
            22) bold="" ;;
            25) blink="" ;;
            27) reverse="" ;;
            3[0-7]) fg=$((c - 30)) fgset=f ;;
            39) fg=7 fgset="" ;;
            4[0-7]) bg=$((c - 40)) bgset=b ;;
            49) bg=0 bgset="" ;;
            9[0-7]) fg=$((c - 90 + 8)) fgset=f ;;
            10[0-7]) bg=$((c - 100 + 8)) bgset=b ;;
            38 | 48)
              if [ "${codes[i + 1]:-}" = 5 ]; then
                if [ "$c" = 38 ]; then
                  fg="${codes[i + 2]:-7}" fgset=f
                else
                  bg="${codes[i + 2]:-0}" bgset=b
                fi
                i=$((i + 2))
              elif [ "${codes[i + 1]:-}" = 2 ]; then
                i=$((i + 4))  # true colour: torb never sends it
              fi
              ;;
          esac
        done
      else
        text="$part"
      fi
      for ((i = 0; i < ${#text}; i++)); do
        col=$((col + 1))
        E2E_CH[$row,$col]="${text:i:1}"
        E2E_FG[$row,$col]=$fg
        E2E_BG[$row,$col]=$bg
        E2E_FLAGS[$row,$col]="$bold$blink$reverse"
        E2E_SET[$row,$col]="$fgset$bgset"
      done
    done
    # Cells after the last character keep the colours of the line's end.
    for ((col = col + 1; col <= 80; col++)); do
      E2E_CH[$row,$col]=" "
      E2E_FG[$row,$col]=$fg
      E2E_BG[$row,$col]=$bg
      E2E_FLAGS[$row,$col]="$bold$blink$reverse"
      E2E_SET[$row,$col]="$fgset$bgset"
    done
  done < <(e2e_tmux capture-pane -p -e -N -t "$E2E_TARGET")
}

# "FG/BG" of a cell after e2e_read_cells, a bold dark colour counted as its
# bright form (as eight-colour terminals show it).
e2e_color_at() {
  local fg="${E2E_FG[$1,$2]:-7}" bg="${E2E_BG[$1,$2]:-0}"
  if [[ "${E2E_FLAGS[$1,$2]:-}" == *b* ]] && ((fg < 8)); then
    fg=$((fg + 8))
  fi
  printf '%s/%s' "$fg" "$bg"
}

# Records a failure; the screen is shown with the first one.
e2e_fail() {
  echo "FAIL: $*"
  if ((E2E_FAILURES == 0)) && [ -n "$E2E_SOCKET" ]; then
    echo "---- screen ----"
    e2e_screen 2>/dev/null | cat -n
    echo "----------------"
  fi
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

e2e_expect_eq() {
  if [ "$2" != "$3" ]; then
    e2e_fail "$1: got '$2', expected '$3'"
  fi
}

e2e_expect_text_at() {
  e2e_expect_eq "row $1, column $2" "$(e2e_text_at "$1" "$2" "${#3}")" "$3"
}

# Every cell from (ROW, COLUMN) for COUNT columns has colours FG/BG (after
# e2e_read_cells); with "blanks-any-fg" as the fifth argument a blank cell
# only needs the background.
e2e_expect_colors() {
  local row="$1" column="$2" count="$3" want="$4" c got
  for ((c = column; c < column + count; c++)); do
    got="$(e2e_color_at "$row" "$c")"
    if [ "${5:-}" = blanks-any-fg ] && [ "${E2E_CH[$row,$c]:- }" = " " ]; then
      got="${want%/*}/${got#*/}"
    fi
    if [ "$got" != "$want" ]; then
      e2e_fail "colours at row $row, column $c ('${E2E_CH[$row,$c]:-}'): got $got, expected $want"
      return
    fi
  done
}

# As e2e_expect_colors, and the program set those colours itself rather
# than leaving them to the terminal's own (black on white in a light-themed
# terminal): the background of every cell, the foreground of every cell
# but a blank.
e2e_expect_drawn_colors() {
  local row="$1" column="$2" count="$3" c want
  local failures=$E2E_FAILURES
  e2e_expect_colors "$@"
  ((E2E_FAILURES > failures)) && return
  for ((c = column; c < column + count; c++)); do
    want=fb
    [ "${E2E_CH[$row,$c]:- }" = " " ] && want=b
    if [[ "${E2E_SET[$row,$c]:-}" != *"$want"* ]]; then
      e2e_fail "colours at row $row, column $c ('${E2E_CH[$row,$c]:-}') are the terminal's own:" \
        "set '${E2E_SET[$row,$c]:-}', expected '$want'"
      return
    fi
  done
}

# Every cell from (ROW, COLUMN) for COUNT columns has exactly the FLAGS
# ("" for none; "b", "k", "r" and their combinations, in that order), after
# e2e_read_cells.
e2e_expect_flags() {
  local row="$1" column="$2" count="$3" want="$4" c
  for ((c = column; c < column + count; c++)); do
    if [ "${E2E_FLAGS[$row,$c]:-}" != "$want" ]; then
      e2e_fail "flags at row $row, column $c ('${E2E_CH[$row,$c]:-}'): got '${E2E_FLAGS[$row,$c]:-}', expected '$want'"
      return
    fi
  done
}

# Ends the test: exit status 0 when nothing failed.
e2e_done() {
  if ((E2E_FAILURES > 0)); then
    echo "$E2E_FAILURES check(s) failed"
    exit 1
  fi
  echo "PASS"
  exit 0
}

# ---- Additional helpers (for the feature tests) ----

# Ends torb and its tmux server, so that e2e_start can run torb again in the
# same $E2E_HOME (the data files stay).
e2e_stop() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  rm -f "$E2E_RUN/pid" "$E2E_RUN/status" "$E2E_RUN/status.part" "$E2E_DIR/bells"
  local i
  for ((i = 0; i < 100; i++)); do
    e2e_tmux has-session >/dev/null 2>&1 || return 0
    sleep 0.05
  done
}

# Counts the terminal bells (torb's error tone) from now on: each one adds a
# line to $E2E_DIR/bells. Call after e2e_start.
e2e_watch_bells() {
  : >"$E2E_DIR/bells"
  e2e_tmux set -g monitor-bell on \; set -g bell-action any \; \
    set-hook -g alert-bell "run-shell 'echo bell >>$(printf '%q' "$E2E_DIR/bells")'"
}

# The number of bells heard since e2e_watch_bells.
e2e_bells() {
  if [ -f "$E2E_DIR/bells" ]; then
    wc -l <"$E2E_DIR/bells" | tr -d ' '
  else
    echo 0
  fi
}

# Waits until at least N bells were heard; false after the timeout.
e2e_wait_bells() {
  local want="$1" limit i
  e2e_bound "${2:-}"
  limit=$((E2E_BOUND * 20))
  for ((i = 0; i < limit; i++)); do
    (($(e2e_bells) >= want)) && return 0
    sleep 0.05
  done
  e2e_gave_up "$want bell(s) (heard: $(e2e_bells))"
}

# The cursor as "ROW,COLUMN" (counted from 1).
e2e_cursor() {
  local y x
  IFS=, read -r y x < <(e2e_pane '#{cursor_y},#{cursor_x}')
  printf '%s,%s' "$((y + 1))" "$((x + 1))"
}

# Waits until the cursor is shown at (ROW, COLUMN); false after the timeout.
# This is how a test knows which field torb is editing.
e2e_wait_cursor() {
  local want="$1,$2" limit i y x f
  e2e_bound "${3:-}"
  limit=$((E2E_BOUND * 20))
  for ((i = 0; i < limit; i++)); do
    IFS=, read -r y x f < <(e2e_pane '#{cursor_y},#{cursor_x},#{cursor_flag}')
    if [ "$((y + 1)),$((x + 1))" = "$want" ] && [ "$f" = 1 ]; then
      return 0
    fi
    sleep 0.05
  done
  e2e_gave_up "the cursor shown at row $1, column $2 (it is at $(e2e_cursor), shown: $(e2e_pane '#{cursor_flag}'))"
}

# Waits until the text is gone from the screen; false after the timeout.
e2e_wait_no_text() {
  local text="$1" limit i
  e2e_bound "${2:-}"
  limit=$((E2E_BOUND * 20))
  for ((i = 0; i < limit; i++)); do
    if ! e2e_screen | grep -qF -- "$text"; then
      return 0
    fi
    sleep 0.05
  done
  e2e_gave_up "the text \"$text\" to leave the screen"
}

# Waits until the screen (text and colours) has not changed for QUIET
# seconds (default 0.3); false when it keeps changing until the timeout.
e2e_wait_quiet() {
  local quiet="${1:-0.3}" limit i last="" now same=0
  e2e_bound "${2:-}"
  limit=$((E2E_BOUND * 20))
  local need
  need=$(awk -v q="$quiet" 'BEGIN { n = int(q / 0.05 + 0.5); print (n < 1 ? 1 : n) }')
  for ((i = 0; i < limit; i++)); do
    now="$(e2e_tmux capture-pane -p -e -N -t "$E2E_TARGET"; e2e_pane '#{cursor_y},#{cursor_x},#{cursor_flag}')"
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      ((same >= need)) && return 0
    else
      same=0
      last="$now"
    fi
    sleep 0.05
  done
  e2e_gave_up "the screen to stay unchanged for $quiet s"
}

# The screen as the user sees it, cell by cell (character, colours,
# attributes; of a blank its background), and the cursor, for comparing two
# moments.
e2e_snapshot() {
  e2e_read_cells
  local row col ch flags line
  for ((row = 1; row <= 25; row++)); do
    line=""
    for ((col = 1; col <= 80; col++)); do
      ch="${E2E_CH[$row,$col]:- }"
      flags="${E2E_FLAGS[$row,$col]:-}"
      if [ "$ch" = " " ] && [[ "$flags" != *r* ]]; then
        # Of a blank only the background shows (a terminal may keep any
        # foreground or none for it).
        line+="[ ${E2E_BG[$row,$col]:-0}]"
      else
        line+="[$ch $(e2e_color_at "$row" "$col") $flags]"
      fi
    done
    printf '%s\n' "$line"
  done
  e2e_pane '#{cursor_flag}'
}

# The bytes of a file as hexadecimal pairs, 16 a line (nothing when the file
# is missing).
e2e_file_hex() {
  [ -f "$1" ] && od -An -tx1 -v -w16 -- "$1" | sed 's/^ //'
}

# The size of a file in bytes ("missing" when there is none).
e2e_file_size() {
  if [ -f "$1" ]; then
    wc -c <"$1" | tr -d ' '
  else
    echo missing
  fi
}

# Waits until the file exists and has not grown for QUIET seconds (default
# 0.3); false after the timeout.
e2e_wait_file_settled() {
  local file="$1" quiet="${2:-0.3}" limit i last=x now same=0 need
  e2e_bound "${3:-}"
  limit=$((E2E_BOUND * 20))
  need=$(awk -v q="$quiet" 'BEGIN { n = int(q / 0.05 + 0.5); print (n < 1 ? 1 : n) }')
  for ((i = 0; i < limit; i++)); do
    now="$(e2e_file_size "$file")"
    if [ "$now" != missing ] && [ "$now" = "$last" ]; then
      same=$((same + 1))
      ((same >= need)) && return 0
    else
      same=0
      last="$now"
    fi
    sleep 0.05
  done
  e2e_gave_up "the file $file to exist and stop growing for $quiet s (size: $(e2e_file_size "$file"))"
}

# The file holds exactly the bytes of the file EXPECTED; on a difference the
# first differing lines of both hex dumps are shown.
e2e_expect_file_bytes() {
  local label="$1" file="$2" expected="$3"
  if [ ! -f "$file" ]; then
    e2e_fail "$label: $(basename -- "$file") does not exist"
    return
  fi
  if ! cmp -s -- "$file" "$expected"; then
    e2e_fail "$label: $(basename -- "$file") differs from the expected bytes" \
      "($(e2e_file_size "$file") bytes, expected $(e2e_file_size "$expected"))"
    diff <(e2e_file_hex "$expected") <(e2e_file_hex "$file") | head -20 | sed 's/^/    /'
  fi
}

# Waits until the file has SIZE bytes; false after the timeout.
e2e_wait_file_size() {
  local file="$1" want="$2" limit i
  e2e_bound "${3:-}"
  limit=$((E2E_BOUND * 20))
  for ((i = 0; i < limit; i++)); do
    [ "$(e2e_file_size "$file")" = "$want" ] && return 0
    sleep 0.05
  done
  e2e_gave_up "the file $file to hold $want bytes (it holds: $(e2e_file_size "$file"))"
}

# The text under a pick list's bar: the cells of colours COLOURS (default
# 0/6, black on cyan) inside rows ROW1-ROW2, columns COL1-COL2, on the first
# row that has any, trimmed; empty when there is none. Reads the screen.
e2e_bar_text() {
  local row1="$1" row2="$2" col1="$3" col2="$4" want="${5:-0/6}" row col text fg
  e2e_read_cells
  for ((row = row1; row <= row2; row++)); do
    text=""
    for ((col = col1; col <= col2; col++)); do
      fg="${E2E_FG[$row,$col]:-7}"
      if [[ "${E2E_FLAGS[$row,$col]:-}" == *b* ]] && ((fg < 8)); then fg=$((fg + 8)); fi
      if [ "$fg/${E2E_BG[$row,$col]:-0}" = "$want" ]; then
        text+="${E2E_CH[$row,$col]}"
      fi
    done
    if [ -n "$text" ]; then
      text="${text#"${text%%[! ]*}"}"
      text="${text%"${text##*[! ]}"}"
      printf '%s' "$text"
      return
    fi
  done
}

# Presses KEY (a tmux key name) until the bar inside rows ROW1-ROW2, columns
# COL1-COL2 is on TEXT, waiting for the bar to move after each key (pick
# lists drop keys typed ahead); false after COUNT keys (default 20).
e2e_move_bar_to() {
  local text="$1" key="$2" row1="$3" row2="$4" col1="$5" col2="$6" count="${7:-20}" i j now
  for ((i = 0; i <= count; i++)); do
    now="$(e2e_bar_text "$row1" "$row2" "$col1" "$col2")"
    [ "$now" = "$text" ] && return 0
    ((i == count)) && break
    e2e_keys "$key"
    for ((j = 0; j < 40; j++)); do
      [ "$(e2e_bar_text "$row1" "$row2" "$col1" "$col2")" != "$now" ] && break
      sleep 0.05
    done
  done
  return 1
}

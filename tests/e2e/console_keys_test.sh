# Every key of the key table reaches the program as its key text, under each
# terminal type tmux can present: tmux-256color, screen-256color (no Ctrl-key
# descriptions at all) and xterm-256color (Home and End differ from what
# tmux sends). Runs console_probe, which echoes each key's bytes on row 1.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/probe.sh"
probe="$1"

# tmux key name (or "literal:TEXT") and the bytes of the key text.
keys=(
  "F1|0 59" "F2|0 60" "F5|0 63" "F9|0 67" "F10|0 68"
  "Home|0 71" "Up|0 72" "PPage|0 73" "Left|0 75" "Right|0 77"
  "End|0 79" "Down|0 80" "NPage|0 81" "IC|0 82" "DC|0 83"
  "BTab|0 15" "BSpace|8" "Enter|13" "Tab|9" "Escape|27"
  "C-Left|0 115" "C-Right|0 116" "C-End|0 117" "C-NPage|0 118"
  "C-Home|0 119" "C-PPage|0 132"
  "M-r|0 19" "M-c|0 46" "M-R|0 19" "M-1|0 120"
  "literal:a|97" "literal:G|71" "literal:+|43" "literal:ä|132" "literal:é|130"
  "literal:½|171"
  "C-a|1"
  "KP0|48" "KP1|49" "KP2|50" "KP3|51" "KP4|52" "KP5|53" "KP6|54" "KP7|55"
  "KP8|56" "KP9|57" "KP.|46" "KP*|42" "KP+|43" "KP-|45" "KP/|47" "KPEnter|13"
)

check_term() {
  E2E_TERM="$1"
  probe_start "$probe" "$E2E_TERM"
  local entry name want
  for entry in "${keys[@]}"; do
    name="${entry%%|*}"
    want="${entry#*|}"
    if [[ "$name" == literal:* ]]; then
      e2e_type "${name#literal:}"
    else
      e2e_keys "$name"
    fi
    probe_expect_key "$want" "$name"
  done
  # A character with no CP437 byte is dropped, and so is a control
  # sequence no key stands for (Shift-F1, Ctrl-Up, an invented one): the
  # next key is the next one the probe sees.
  e2e_type "€"
  e2e_keys F3
  probe_expect_key "0 61" "€ (to be dropped), then F3"
  local sequence
  for sequence in S-F1 C-Up "literal:"$'\e[99;7~' "literal:"$'\eOz'; do
    if [[ "$sequence" == literal:* ]]; then
      e2e_type "${sequence#literal:}"
    else
      e2e_keys "$sequence"
    fi
    e2e_type "z"
    probe_expect_key 122 "$(printf '%q' "$sequence") (to be dropped whole), then z"
  done
  # Esc and a letter typed apart are Esc, then the letter.
  e2e_keys Escape
  probe_expect_key 27 "a lone Esc"
  e2e_type "r"
  probe_expect_key 114 "r after Esc"
  probe_stop
}

for term in tmux-256color screen-256color xterm-256color; do
  check_term "$term"
done
probe_done

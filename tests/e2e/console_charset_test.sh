# Bytes that are not a character of the keyboard's character set are
# dropped one by one, and the key after them is read at once: Esc and Enter
# too. Keys come in UTF-8 under a UTF-8 locale and under C and POSIX, and
# in the locale's own set where it names another (ISO-8859-1). Runs
# console_probe, which echoes each key's bytes on row 1.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/probe.sh"
probe="$1"

# Each entry: what to send, then "|" and the key text the probe must show
# next. "x:HEX ..." sends raw bytes, "l:TEXT" types text, anything else is
# a tmux key name; parts are separated by ",".
utf8_keys=(
  "x:e9,l:c|99"        # é from a Latin-1 terminal, then c
  "x:ff,l:d|100"
  "x:80,l:e|101"
  "x:c3 28|40"         # a first byte, then no continuation: ( is a key
  "x:e9,Escape|27"
  "x:c3,Enter|13"
  "x:f0 9f,l:f|102"    # the start of a four-byte character
  "x:c3 a9|130"        # é in UTF-8 is CP437 130
  "l:g|103"
)
latin1_keys=(
  "x:e9|130"           # é
  "x:e4|132"           # ä
  "x:ff|152"           # ÿ
  "x:c3 a9,l:h|104"    # Ã and © have no CP437 byte: dropped, h follows
)

send() {
  local part
  IFS=, read -r -a parts <<<"$1"
  for part in "${parts[@]}"; do
    case "$part" in
      x:*) e2e_tmux send-keys -t "$E2E_TARGET" -H ${part#x:} ;;
      l:*) e2e_type "${part#l:}" ;;
      *) e2e_keys "$part" ;;
    esac
  done
}

check_locale() {
  local lang="$1" entry
  shift
  probe_start "$probe" "LANG=$lang" "LANG=$lang"
  for entry in "$@"; do
    send "${entry%%|*}"
    probe_expect_key "${entry#*|}" "${entry%%|*}"
  done
  probe_stop
}

for lang in C.UTF-8 C POSIX; do
  check_locale "$lang" "${utf8_keys[@]}"
done
check_locale de_DE.ISO-8859-1 "${latin1_keys[@]}"
probe_done

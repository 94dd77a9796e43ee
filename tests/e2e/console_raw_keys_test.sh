# The terminal's own meanings of control keys are off while torb holds it:
# Ctrl-C, Ctrl-Z and Ctrl-\ are keys, not signals; Ctrl-S is a key, not a
# stop of the output; a typed byte keeps all eight bits. Runs
# console_probe, which echoes each key's bytes on row 1 (and ends on
# Ctrl-Q, which flow control would take for itself).
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/probe.sh"
probe="$1"

probe_start "$probe" "raw keys"
for entry in "C-c|3" "C-z|26" 'C-\|28' "C-s|19"; do
  e2e_keys "${entry%%|*}"
  probe_expect_key "${entry#*|}" "${entry%%|*}"
done
e2e_type "ä"
probe_expect_key 132 "ä (two bytes with the eighth bit)"
probe_stop
probe_done

# A stop signal (kill -TSTP, what a shell's job control sends) gives the
# terminal back to the shell while torb is stopped: the shell's modes, its
# own screen, the cursor shown. Continued (fg), torb takes the terminal
# over again, draws the whole screen anew and reads keys as before.
#
# torb runs under a shell with job control, which is what lets it stop:
# in the process group of a shell without it, the stop is discarded.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
e2e_init "$1"

run="$E2E_RUN"
cat >"$run/run.sh" <<EOF
set -m
cd $(printf '%q' "$E2E_HOME") || exit 1
stty -g >$(printf '%q' "$run/stty.before")
echo "e2e: shell before torb"
env PATH=/usr/local/bin:/usr/bin:/bin sh -c 'echo \$\$ >"\$0"; exec "\$@"' $(printf '%q' "$run/pid") $(printf '%q' "$E2E_TORB")
stty -g >$(printf '%q' "$run/stty.stopped")
touch $(printf '%q' "$run/stopped")
while [ ! -e $(printf '%q' "$run/go") ]; do sleep 0.05; done
fg >/dev/null
echo \$? >$(printf '%q' "$run/status.part")
stty -g >$(printf '%q' "$run/stty.after")
mv $(printf '%q' "$run/status.part") $(printf '%q' "$run/status")
exec sleep 3600
EOF
e2e_run_in_pane "$run/run.sh"
e2e_wait_file "$run/pid" || e2e_fail "torb did not start"
expect_main_screen

kill -TSTP "$(e2e_pid)"
if e2e_wait_file "$run/stopped"; then
  e2e_expect_eq "stopped: process state" "$(awk '{print $3}' "/proc/$(e2e_pid)/stat")" T
  cmp -s "$run/stty.before" "$run/stty.stopped" || e2e_fail "stopped: the shell's modes are not back"
  e2e_expect_eq "stopped: alternate screen" "$(e2e_pane '#{alternate_on}')" 0
  e2e_expect_eq "stopped: cursor shown" "$(e2e_pane '#{cursor_flag}')" 1
  e2e_expect_text_at 1 1 "e2e: shell before torb"
else
  e2e_fail "torb did not stop"
fi

touch "$run/go"
e2e_wait_no_text "e2e: shell before torb" || e2e_fail "continued: the shell's screen stayed"
e2e_expect_eq "continued: alternate screen" "$(e2e_pane '#{alternate_on}')" 1
expect_main_screen
# Keys are read raw again: F1 opens the help, Esc closes it; Esc ends torb.
e2e_keys F1
e2e_wait_text "[F1] HELP key pressed" || e2e_fail "continued: F1 did not open the help"
e2e_keys Escape
e2e_wait_no_text "[F1] HELP key pressed" || e2e_fail "continued: Esc did not close the help"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_modes_restored || e2e_fail "terminal modes differ after torb"
e2e_done

# Data files and outputs that are no plain files, on the real program with
# device nodes and pipes of the test's own (never the system's): a book
# that links to a device is never replaced by F6 or an import, and the
# node stays a device; an export to a full device fails and says so; an
# export to a pipe goes out whole and is not reported as failed.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"
NODES="$E2E_DIR/nodes"
mkdir -p "$NODES"
if ! mknod "$NODES/null" c 1 3 2>/dev/null || ! mknod "$NODES/full" c 1 7 2>/dev/null; then
  echo "SKIP: making device nodes needs root"
  exit 77
fi
BOOK="$E2E_HOME/ENV.DAT"

# --- F6 on a book that links to a device ---------------------------------------------
ln -s "$NODES/null" "$BOOK"
e2e_start
expect_main_screen
form_at "$F_NAME" "start"
e2e_keys F6
e2e_wait_text "Clean-up not done, ENV.DAT kept - ENV.DAT is not a plain file." ||
  e2e_fail "F6 on a device did not say why it was refused"
e2e_keys Escape
form_at "$F_NAME" "after the refusal"
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_stop
[ -c "$NODES/null" ] || e2e_fail "F6 replaced the device node"
[ -L "$BOOK" ] || e2e_fail "ENV.DAT is no longer a link after F6"
[ -e "$NODES/ENV.NEW" ] && e2e_fail "F6 made ENV.NEW beside the device node"

# --- An import into it ---------------------------------------------------------------
printf 'BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dana Lee\r\nADR:;;9 Pine St;Boulder;CO;80302;\r\nEND:VCARD\r\n' \
  >"$E2E_DIR/in.vcf"
(cd "$E2E_HOME" && "$E2E_TORB" import "$E2E_DIR/in.vcf" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err")
e2e_expect_eq "exit status of the import" "$?" 1
grep -qx "torb import: the book was not changed - ENV.DAT is not a plain file" "$E2E_DIR/err" ||
  e2e_fail "the import did not say why: $(cat "$E2E_DIR/err")"
[ -c "$NODES/null" ] || e2e_fail "the import replaced the device node"

# --- Exports to a full device and to pipes -------------------------------------------
rm -f "$BOOK"
address_record name="DANA LEE" street1="9 PINE ST" city=BOULDER state=CO zip=80302 number=1 >"$BOOK"
printf 'BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//torb//torb//EN\r\nFN:DANA LEE\r\nADR;TYPE=home:;;9 PINE ST;BOULDER;CO;80302;\r\nEND:VCARD\r\n' \
  >"$E2E_DIR/expected.vcf"

(cd "$E2E_HOME" && "$E2E_TORB" export </dev/null >"$NODES/full" 2>"$E2E_DIR/err")
e2e_expect_eq "exit status of an export to a full standard output" "$?" 1
e2e_expect_eq "its message" "$(cat "$E2E_DIR/err")" "torb export: the addresses could not be written"

(cd "$E2E_HOME" && "$E2E_TORB" export -o "$NODES/full" </dev/null 2>"$E2E_DIR/err")
e2e_expect_eq "exit status of an export to a full device" "$?" 1
e2e_expect_eq "its message" "$(cat "$E2E_DIR/err")" \
  "torb export: $NODES/full cannot be written - disk full"
[ -c "$NODES/full" ] || e2e_fail "the export replaced the full device node"

mkfifo "$E2E_DIR/fifo"
cat "$E2E_DIR/fifo" >"$E2E_DIR/from_fifo.vcf" &
reader=$!
(cd "$E2E_HOME" && "$E2E_TORB" export -o "$E2E_DIR/fifo" </dev/null 2>"$E2E_DIR/err")
e2e_expect_eq "exit status of an export to a named pipe" "$?" 0
wait "$reader"
e2e_expect_eq "its message" "$(cat "$E2E_DIR/err")" "torb export: 1 address written"
e2e_expect_file_bytes "what came through the named pipe" "$E2E_DIR/from_fifo.vcf" \
  "$E2E_DIR/expected.vcf"

# A reader that comes late still gets every byte: the export waits for it.
(cd "$E2E_HOME" && exec "$E2E_TORB" export -o "$E2E_DIR/fifo" </dev/null 2>"$E2E_DIR/err") &
writer=$!
sleep 0.3
timeout 5 cat "$E2E_DIR/fifo" >"$E2E_DIR/late.vcf"
wait "$writer"
e2e_expect_eq "exit status of an export to a pipe read late" "$?" 0
e2e_expect_file_bytes "what the late reader got" "$E2E_DIR/late.vcf" "$E2E_DIR/expected.vcf"

(cd "$E2E_HOME" && "$E2E_TORB" export -o >(cat >"$E2E_DIR/from_pipe.vcf") </dev/null \
  2>"$E2E_DIR/err")
e2e_expect_eq "exit status of an export to a process" "$?" 0
e2e_expect_eq "its message" "$(cat "$E2E_DIR/err")" "torb export: 1 address written"
e2e_wait_file_size "$E2E_DIR/from_pipe.vcf" "$(e2e_file_size "$E2E_DIR/expected.vcf")" ||
  e2e_fail "the process got $(e2e_file_size "$E2E_DIR/from_pipe.vcf") bytes"
e2e_expect_file_bytes "what the process got" "$E2E_DIR/from_pipe.vcf" "$E2E_DIR/expected.vcf"
e2e_done

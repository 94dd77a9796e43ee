# torb import from pipes, as a shell gives them: "-" with a pipe as
# standard input, and the pipe of a process substitution <(...) by its
# name. Each is read to its end, never by its size.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/address_records.sh"
e2e_init "$1"
BOOK="$E2E_HOME/ENV.DAT"
card() {  # NAME CITY
  printf 'BEGIN:VCARD\r\nVERSION:4.0\r\nFN:%s\r\nADR:;;9 Pine St;%s;CO;80302;\r\nEND:VCARD\r\n' "$1" "$2"
}

card "Dana Lee" Boulder | (cd "$E2E_HOME" && "$E2E_TORB" import - 2>"$E2E_DIR/err")
e2e_expect_eq "exit status of import -" "$?" 0
e2e_expect_eq "its report" "$(cat "$E2E_DIR/err")" \
  "standard input:1: Dana Lee: stored
torb import: 1 stored, 0 skipped; the book holds 1 address"

(cd "$E2E_HOME" && "$E2E_TORB" import <(card "Ann Lee" Denver) 2>"$E2E_DIR/err")
e2e_expect_eq "exit status of import <(...)" "$?" 0
grep -qx ".*:1: Ann Lee: stored" "$E2E_DIR/err" || e2e_fail "the pipe was not read: $(cat "$E2E_DIR/err")"

{
  address_record name="Dana Lee" street1="9 Pine St" city=Boulder state=CO zip=80302 number=1
  address_record name="Ann Lee" street1="9 Pine St" city=Denver state=CO zip=80302 number=2
} >"$E2E_DIR/expected.dat"
e2e_expect_file_bytes "the book" "$BOOK" "$E2E_DIR/expected.dat"
e2e_done

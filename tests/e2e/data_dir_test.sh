# The full-screen program with its data files kept in one directory:
# --data-dir DIR (and TORB_DATA_DIR) make torb read the printer setup from
# DIR and store the typed address in DIR/ENV.DAT, while a book in the
# current directory is left alone. The command line's exit statuses too.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"
BOOKS="$E2E_DIR/books"
mkdir -p "$BOOKS"
printf '17\r\n1\r\n' >"$BOOKS/PRNT.SET"   # "Standard Printer" instead of NOT Setup
printf 'not a book' >"$E2E_HOME/ENV.DAT"

status_of() { "$E2E_TORB" "$@" >/dev/null 2>&1; echo $?; }
e2e_expect_eq "torb --help" "$(status_of --help)" 0
e2e_expect_eq "torb --version" "$(status_of --version)" 0
e2e_expect_eq "torb --version says" "$("$E2E_TORB" --version)" "torb 0.1.0"
e2e_expect_eq "an unknown option" "$(status_of --frob)" 2
e2e_expect_eq "an unknown command" "$(status_of frob)" 2
e2e_expect_eq "--data-dir without a directory" "$(status_of --data-dir)" 2
e2e_expect_eq "--data-dir of a missing directory" "$(status_of --data-dir "$E2E_DIR/none")" 1
e2e_expect_eq "TORB_DATA_DIR of a missing directory" \
  "$(TORB_DATA_DIR="$E2E_DIR/none" "$E2E_TORB" </dev/null >/dev/null 2>&1; echo $?)" 1
TORB_DATA_DIR="$E2E_DIR/none" "$E2E_TORB" 2>&1 </dev/null | grep -qF "$E2E_DIR/none is not a directory" ||
  e2e_fail "no message for a missing data directory"
e2e_expect_eq "--version whatever TORB_DATA_DIR says" \
  "$(TORB_DATA_DIR="$E2E_DIR/none" "$E2E_TORB" --version 2>&1)" "torb 0.1.0"
"$E2E_TORB" --help 2>"$E2E_DIR/help.err" | grep -q "usage: torb" || e2e_fail "--help prints no usage"
[ -s "$E2E_DIR/help.err" ] && e2e_fail "--help wrote to stderr"
"$E2E_TORB" frob 2>&1 >/dev/null | grep -q "unknown command frob" || e2e_fail "no message for frob"

run_with() {  # how: "option" or "variable"
  E2E_ARGS=()
  if [ "$1" = option ]; then
    E2E_ARGS=(--data-dir "$BOOKS")
    e2e_start
  else
    e2e_start "TORB_DATA_DIR=$BOOKS"
  fi
  if ! e2e_wait_text_at 22 23 "│Printer Setup=Standard Printer│"; then
    e2e_fail "$1: the printer setup of the data directory was not read"
    e2e_stop
    return
  fi
  form_type_address "DOE JANE $1" "1 MAIN ST" "" "DENVER" "CO" "80202" "" N "" "" ""
  form_at_envelope_window "$1"
  e2e_keys Escape
  form_back_to_empty_form "$1"
  e2e_keys Escape
  e2e_expect_eq "$1: exit status" "$(e2e_wait_exit)" 0
  e2e_stop
}
run_with option
e2e_expect_eq "ENV.DAT in the data directory after the option" "$(e2e_file_size "$BOOKS/ENV.DAT")" 450
run_with variable
e2e_expect_eq "ENV.DAT in the data directory after the variable" "$(e2e_file_size "$BOOKS/ENV.DAT")" 900
head -c 31 "$BOOKS/ENV.DAT" | grep -q "DOE JANE option" || e2e_fail "record 1 is not the first address"
e2e_expect_eq "the current directory's book" "$(cat "$E2E_HOME/ENV.DAT")" "not a book"
[ -e "$E2E_HOME/PRNT.SET" ] && e2e_fail "a settings file was made in the current directory"
e2e_done

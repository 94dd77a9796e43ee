# A pdf: port draws through the drawing module, which the program loads
# only when the first page is drawn: before that no cairo library is mapped
# into torb; after the envelope, out.pdf is a PDF of one page.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/main_screen.sh"
source "$(dirname "$0")/address_form.sh"
e2e_init "$1"

cairo_mapped() { grep -c 'libcairo' "/proc/$(e2e_pid)/maps"; }

# The program itself needs the terminal description library (libtinfo) and
# the C library alone: the drawing, the print system, the C++ runtime's
# shared copy, the maths library and the curses library stay out of every
# start.
if command -v ldd >/dev/null 2>&1; then
  unwanted='cairo|cups|X11|fontconfig|freetype|libm\.|libstdc|ncurses'
  # A sanitizer build's runtime brings the C++ and maths libraries itself.
  if ldd "$E2E_TORB" | grep -qE 'libasan|libubsan'; then
    unwanted='cairo|cups|X11|fontconfig|freetype|ncurses'
  fi
  needed="$(ldd "$E2E_TORB" | awk '{print $1}' | grep -E "$unwanted" | tr '\n' ' ')"
  e2e_expect_eq "libraries torb loads at start beyond libtinfo and libc" "$needed" ""
fi

e2e_start TORB_LPT1=pdf:out.pdf
expect_main_screen
form_at "$F_NAME" "start"
e2e_expect_eq "cairo mappings before anything is drawn" "$(cairo_mapped)" 0
form_type_address "ANN LEE" "1 ELM ST" "" "ROME" "NY" "13440" "" N "" "" ""
form_at_envelope_window "the envelope"
e2e_keys Enter
form_back_to_empty_form "after the envelope"
e2e_wait_file_settled "$E2E_HOME/out.pdf" || e2e_fail "no out.pdf"
e2e_expect_eq "out.pdf begins" "$(head -c 5 "$E2E_HOME/out.pdf")" "%PDF-"
[ "$(cairo_mapped)" -gt 0 ] || e2e_fail "the drawing module's cairo is not mapped after drawing"
if command -v pdfinfo >/dev/null 2>&1; then
  e2e_expect_eq "pages" "$(pdfinfo "$E2E_HOME/out.pdf" | awk '/^Pages:/ {print $2}')" 1
fi
e2e_keys Escape
e2e_expect_eq "exit status" "$(e2e_wait_exit)" 0
e2e_done

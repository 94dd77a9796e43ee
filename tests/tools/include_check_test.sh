# The include check fails on an include that breaks the dependency graph
# and on a system header outside src/platform/, and passes on src/ itself.
set -u
check="$1"
src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # LABEL WANTED-STATUS WANTED-TEXT
  local status=0
  output="$(bash "$check" "$work/src" 2>&1)" || status=$?
  if [ "$status" != "$2" ] || [[ "$output" != *"$3"* ]]; then
    echo "FAIL: $1: status $status, output: $output"
    failures=$((failures + 1))
  fi
}
fresh() { rm -rf "$work/src"; cp -r "$src" "$work/src"; }

fresh
expect "src as it is" 0 "every include keeps to the graph"
fresh
echo '#include "shell/main_loop.h"' >>"$work/src/screen/box.cpp"
expect "screen using shell" 1 "src/screen/box.cpp"
fresh
echo '#include "dialogs/error_screen.h"' >>"$work/src/files/file_services.cpp"
expect "files using the dialogs" 1 "includes a header of dialogs, which files must not use"
fresh
echo '#include <unistd.h>' >>"$work/src/entry/text.cpp"
expect "a system header outside platform" 1 "only src/platform/ talks to the system"
fresh
echo '#include <cairo.h>' >>"$work/src/preview/page_builder.cpp"
expect "cairo outside the drawing" 1 "cairo belongs to src/preview/draw/"
((failures == 0)) && echo PASS
exit $((failures > 0))

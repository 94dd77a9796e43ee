# The include check fails on an include that breaks the dependency graph,
# on a system header outside src/platform/ and on a CMake link that is
# missing or dead, and passes on src/ itself.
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
fresh
sed -i 's/LIBS torb_screen)/LIBS torb_files torb_screen)/' "$work/src/entry/CMakeLists.txt"
expect "a dead link of a library" 1 \
  "src/entry/CMakeLists.txt links torb_files, but entry does not use files"
fresh
sed -i 's/torb_library(torb_files LIBS torb_platform)/torb_library(torb_files)/' \
  "$work/src/files/CMakeLists.txt"
expect "a missing link of a library" 1 \
  "src/files/CMakeLists.txt links no library of platform, which files uses"
fresh
sed -i 's/ torb_draw_loader torb_cli)/ torb_draw_loader)/' "$work/src/shell/CMakeLists.txt"
expect "the program not linking the command line" 1 \
  "src/shell/CMakeLists.txt links no library of cli, which shell uses"
fresh
sed -i 's/torb_headers(torb_draw_module PRIVATE preview platform)/torb_headers(torb_draw_module PRIVATE preview setup platform)/' \
  "$work/src/preview/CMakeLists.txt"
expect "headers given outside the links" 1 \
  "src/preview/CMakeLists.txt gives a target the headers of setup, which preview does not use"
fresh
sed -i '/^#include "platform\//d' "$work"/src/files/*.cpp "$work"/src/files/*.h
expect "a link whose headers no file includes" 1 \
  "no file of src/files/ includes a header of platform: drop platform from files's links and row"
((failures == 0)) && echo PASS
exit $((failures > 0))

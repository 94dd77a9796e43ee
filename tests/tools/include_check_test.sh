# The include check fails on an include that breaks the dependency graph,
# on a system header outside src/platform/ and on a CMake link that is
# missing or dead, on a file of src/platform/ outside its libraries, and
# passes on src/ itself.
set -u
check="$1"
src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Each case is a copy of src/ of its own, $work/N/src, reached while the
# case is set up as $work/src (a link to it); the check runs on every copy
# side by side, and the outcomes are read at the end.
cases=0
fresh() {
  cases=$((cases + 1))
  mkdir "$work/$cases"
  cp -r "$src" "$work/$cases/src"
  ln -sfn "$work/$cases/src" "$work/src"
}
expect() {  # LABEL WANTED-STATUS WANTED-TEXT
  local dir="$work/$cases"
  printf '%s\n%s\n%s\n' "$1" "$2" "$3" >"$dir/wanted"
  (
    status=0
    bash "$check" "$dir/src" >"$dir/output" 2>&1 || status=$?
    echo "$status" >"$dir/status"
  ) &
}
fresh
expect "src as it is" 0 "every include keeps to the graph"
fresh
echo '#include "shell/main_loop.h"' >>"$work/src/screen/box.cpp"
expect "screen using shell" 1 "src/screen/box.cpp"
# An include is resolved as the compiler resolves it: beside the including
# file first, so a path up out of the folder reaches another library.
fresh
echo '#include "../letters/letter_record.h"' >>"$work/src/screen/box.cpp"
expect "screen using letters by a relative path" 1 \
  "src/screen/box.cpp:$(wc -l <"$src/screen/box.cpp" | awk '{print $1 + 1}') includes a header of letters, which screen must not use"
fresh
echo '#include "./../letters/letter_record.h"' >>"$work/src/screen/box.cpp"
expect "screen using letters by a relative path through ./" 1 \
  "includes a header of letters, which screen must not use"
fresh
echo '#include "screen/../letters/letter_record.h"' >>"$work/src/screen/box.cpp"
expect "screen using letters through its own folder's name" 1 \
  "includes a header of letters, which screen must not use"
fresh
echo '#include "../platform/terminal/terminal.h"' >>"$work/src/screen/box.cpp"
expect "a relative include of a library the folder uses" 0 "every include keeps to the graph"
fresh
touch "$work/src/../outside.h"
echo '#include "../../outside.h"' >>"$work/src/screen/box.cpp"
expect "an include out of src/" 1 \
  'src/screen/box.cpp:'"$(wc -l <"$src/screen/box.cpp" | awk '{print $1 + 1}')"' includes "../../outside.h", which is outside the folders of src/'
fresh
touch "$work/src/loose.h"
echo '#include "../loose.h"' >>"$work/src/letters/letter_record.h"
expect "an include of a file in no folder" 1 \
  'includes "../loose.h", which is outside the folders of src/'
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
sed -i 's/LIBS torb_address torb_screen)/LIBS torb_address torb_files torb_screen)/' \
  "$work/src/entry/CMakeLists.txt"
expect "a dead link of a library" 1 \
  "src/entry/CMakeLists.txt links torb_files, but entry does not use files"
fresh
sed -i 's/torb_library(torb_files LIBS torb_platform_files)/torb_library(torb_files)/' \
  "$work/src/files/CMakeLists.txt"
expect "a missing link of a library" 1 \
  "src/files/CMakeLists.txt links no library of platform/files, which files uses"
fresh
sed -i 's/ torb_draw_loader torb_cli)/ torb_draw_loader)/' "$work/src/shell/CMakeLists.txt"
expect "the program not linking the command line" 1 \
  "src/shell/CMakeLists.txt links no library of cli, which shell uses"
fresh
sed -i 's/torb_headers(torb_draw_module PRIVATE preview platform\/codepage)/torb_headers(torb_draw_module PRIVATE preview setup platform\/codepage)/' \
  "$work/src/preview/CMakeLists.txt"
expect "headers given outside the links" 1 \
  "src/preview/CMakeLists.txt gives a target the headers of setup, which preview does not use"
fresh
sed -i '/^#include "platform\//d' "$work"/src/files/*.cpp "$work"/src/files/*.h
expect "a link whose headers no file includes" 1 \
  "no file of src/files/ includes a header of platform/files: drop platform/files from files's links and row"
# platform/ is a group of libraries, one a subfolder, each with its row.
fresh
echo '#include "platform/terminal/console.h"' >>"$work/src/platform/files/file_system.cpp"
expect "one platform library using another outside its row" 1 \
  "src/platform/files/file_system.cpp:$(wc -l <"$src/platform/files/file_system.cpp" | awk '{print $1 + 1}') includes a header of platform/terminal, which platform/files must not use"
fresh
echo '#include "platform/keyboard/key.h"' >>"$work/src/files/data_file.cpp"
expect "a library using a platform library outside its row" 1 \
  "src/files/data_file.cpp:$(wc -l <"$src/files/data_file.cpp" | awk '{print $1 + 1}') includes a header of platform/keyboard, which files must not use"
fresh
echo '#include "../platform/ports/printer_ports.h"' >>"$work/src/screen/box.cpp"
expect "screen using a platform library outside its row by a relative path" 1 \
  "src/screen/box.cpp:$(wc -l <"$src/screen/box.cpp" | awk '{print $1 + 1}') includes a header of platform/ports, which screen must not use"
fresh
sed -i 's/LIBS torb_platform_files)/LIBS torb_platform)/' "$work/src/files/CMakeLists.txt"
expect "a library linking all of platform in place of its part" 1 \
  "src/files/CMakeLists.txt links torb_platform, but files does not use platform"
fresh
printf '#pragma once\n' >"$work/src/platform/loose.h"
expect "a file of platform in none of its libraries" 1 \
  "src/platform/loose.h belongs in a subfolder of src/platform/, each a library"
wait
failures=0
for ((n = 1; n <= cases; n++)); do
  dir="$work/$n"
  { read -r label; read -r wanted_status; IFS= read -r wanted_text; } <"$dir/wanted"
  status="$(cat "$dir/status")"
  output="$(cat "$dir/output")"
  if [ "$status" != "$wanted_status" ] || [[ "$output" != *"$wanted_text"* ]]; then
    echo "FAIL: $label: status $status, output: $output"
    failures=$((failures + 1))
  fi
done
((failures == 0)) && echo PASS
exit $((failures > 0))

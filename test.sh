#!/usr/bin/env bash
# Installs what is missing, builds in build/ (./run.sh has its own
# build-release/), and runs every test: the unit tests and the end-to-end
# tests that drive the real program in tmux. The build treats every
# compiler warning as an error.
#
#   ./test.sh [--long] [--sanitize] [ctest arguments]
#
# --long also runs the long reliability tests (the kill test and the long
# session, several minutes); without it they report themselves skipped.
# --sanitize builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ and runs the tests there:
# any memory error, undefined behaviour or leak fails its test. The leaks
# of fuzz/lsan.supp (fontconfig's process-wide cache inside cairo) are
# not reported.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
args=()
build="$here/build"
config=()
for a in "$@"; do
  if [ "$a" = --long ]; then
    export TORB_LONG_TESTS=1
  elif [ "$a" = --sanitize ]; then
    build="$here/build-sanitize"
    config=(-DTORB_SANITIZE=ON)
    # verify_asan_link_order=0: one end-to-end test preloads a slow disk library.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:verify_asan_link_order=0}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/fuzz/lsan.supp}"
  else
    args+=("$a")
  fi
done
set -- ${args[@]+"${args[@]}"}
"$here/scripts/install-deps.sh" test
export LANG=C.UTF-8
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORB_TESTS=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON ${config[@]+"${config[@]}"} >/dev/null
cmake --build "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"

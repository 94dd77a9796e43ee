#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests and
# the end-to-end tests that drive the real program in tmux.
#
#   ./test.sh [--long] [ctest arguments]
#
# --long also runs the long reliability tests (the kill test and the long
# session, several minutes); without it they report themselves skipped.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
args=()
for a in "$@"; do
  if [ "$a" = --long ]; then
    export TORB_LONG_TESTS=1
  else
    args+=("$a")
  fi
done
set -- ${args[@]+"${args[@]}"}
"$here/scripts/install-deps.sh"
export LANG=C.UTF-8
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build"
cd "$here/build"
ctest --output-on-failure -j "$(nproc)" "$@"

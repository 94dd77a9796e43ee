#!/usr/bin/env bash
# Installs what building and running need when it is missing, builds torb
# and torb-preview (a release build, without the tests) in build-release/
# and starts torb in this terminal, with the current directory as its data
# directory. The tests build in build/ (./test.sh), so neither rebuilds
# the other's folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/build-release"
"$here/scripts/install-deps.sh" run
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORB_TESTS=OFF >/dev/null
cmake --build "$build" --target torb torb-preview
exec "$build/torb"

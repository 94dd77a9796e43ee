#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts torb in this
# terminal, with the current directory as its data directory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" --target torb
exec "$here/build/torb"

#!/usr/bin/env bash
# Installs dialog when it is missing, builds torb and torb_dialog_compare,
# and prints torb's figures beside dialog's (see bench/dialog_compare.cpp).
#
#   bench/compare_dialog.sh [--runs N] [--term NAME] [--torb PATH] [--dialog PATH]
#
# The arguments go to the benchmark. BUILD (default build beside the
# sources) is the build directory.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$here/build}"

if ! command -v dialog >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "dialog is missing: sudo apt-get install -y --no-install-recommends dialog" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # The package lists may be stale or absent: read them afresh when the
  # install fails.
  if ! apt-get install -y -qq --no-install-recommends dialog; then
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends dialog
  fi
fi

"$here/scripts/install-deps.sh" test
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target torb torb_dialog_compare
exec "$build/bench/torb_dialog_compare" "$@"

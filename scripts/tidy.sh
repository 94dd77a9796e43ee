#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of
# src/, with the compile commands of a build directory, and fails when it
# finds anything. Each finding is printed once.
#
#   scripts/tidy.sh [--if-long] [BUILD_DIR]      (build/ by default)
#
# --if-long: only when TORB_LONG_TESTS=1 (./test.sh --long), else exit 77,
# which ctest reports as skipped. It takes a few CPU minutes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" = --if-long ]; then
  shift
  if [ "${TORB_LONG_TESTS:-}" != 1 ]; then
    echo "tidy: skipped (only with ./test.sh --long)"
    exit 77
  fi
fi
build="${1:-$root/build}"
runner="$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)"
if [ -z "$runner" ]; then
  echo "tidy: run-clang-tidy is not installed (package clang-tidy)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; configure the build first" >&2
  exit 2
fi
output="$("$runner" -p "$build" -quiet -j "$(nproc)" "$root/src/" 2>&1 || true)"
findings="$(printf '%s\n' "$output" | sed 's/\x1b\[[0-9;]*m//g' |
  grep -E '^/[^ ]+:[0-9]+:[0-9]+: (warning|error):' | sed "s|^$root/||" | sort -u || true)"
if [ -n "$findings" ]; then
  printf '%s\n' "$findings"
  echo "tidy: $(printf '%s\n' "$findings" | wc -l) finding(s)"
  exit 1
fi
echo "tidy: no findings in src/"

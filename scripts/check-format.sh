#!/usr/bin/env bash
# Checks that every C++ file of src/, tests/, fuzz/ and bench/ is as
# clang-format (with the .clang-format of the tree) would write it, and
# names each file that is not. Exits 1 when one is not, 2 when clang-format
# is missing or rejects the style.
#
#   scripts/check-format.sh [ROOT]       (the tree this script is in by default)
set -euo pipefail
root="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)"
formatter="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$formatter" ]; then
  echo "format check: clang-format is not installed (package clang-format)" >&2
  exit 2
fi
# A style the installed clang-format does not know would fail every file
# alike: say so once.
if ! style_error="$(cd "$root" && "$formatter" --style=file --dump-config 2>&1 >/dev/null)" ||
  [ -n "$style_error" ]; then
  echo "format check: $formatter rejects $root/.clang-format: $style_error" >&2
  exit 2
fi

dirs=()
for d in src tests fuzz bench; do
  [ -d "$root/$d" ] && dirs+=("$root/$d")
done
((${#dirs[@]} > 0)) || { echo "format check: no src/, tests/, fuzz/ or bench/ in $root" >&2; exit 2; }
output="$(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 -r -n 16 -P "$(nproc)" "$formatter" --style=file --dry-run -Werror 2>&1 || true)"
files="$(printf '%s\n' "$output" | grep -oE '^/[^:]+\.(cpp|h):[0-9]+:[0-9]+: error' |
  sed -E "s|:[0-9]+:[0-9]+: error$||; s|^$root/||" | sort -u || true)"
if [ -n "$files" ]; then
  printf '%s\n' "$files"
  echo "format check: $(printf '%s\n' "$files" | wc -l) file(s) not formatted (clang-format -i FILE)"
  exit 1
fi
echo "format check: every file is formatted"

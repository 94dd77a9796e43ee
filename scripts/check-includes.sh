#!/usr/bin/env bash
# Checks the dependency graph of src/: every folder is a library that may
# include the headers of the libraries listed for it below and no others,
# and only src/platform/ includes the operating system's, curses', CUPS' or
# cairo's headers (the cairo drawing of src/preview/draw/ being the one
# other place for cairo). Exits 1 and names each include that breaks it.
#
#   scripts/check-includes.sh [SRC_DIR]
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}"

# What each library may use. Keep in step with the CMake links and HACKING.md.
declare -A allowed=(
  [models]=""
  [platform]=""
  [screen]="platform"
  [files]="platform"
  [entry]="screen"
  [dialogs]="files entry screen platform"
  [addressbook]="dialogs files entry screen platform"
  [setup]="models dialogs files entry screen platform"
  [printing]="models addressbook setup entry screen platform"
  [letters]="models printing addressbook dialogs files entry screen platform"
  [preview]="models platform"
  [cli]="models preview printing addressbook setup entry files screen platform"
  [shell]="cli letters preview printing addressbook setup entry files screen platform"
)
system_headers='curses|ncurses|term|unistd|fcntl|sys/|dlfcn|cups/|termios|poll|langinfo|iconv|linux/|pwd|dirent|signal|spawn'

failures=0
fail() {
  echo "include check: $*"
  failures=$((failures + 1))
}

for dir in "$src"/*/; do
  lib="$(basename "$dir")"
  if [ -z "${allowed[$lib]+set}" ]; then
    fail "src/$lib is a library the graph does not know; add it to ${BASH_SOURCE[0]}"
    continue
  fi
  while IFS= read -r file; do
    rel="${file#"$src"/}"
    while IFS=: read -r line used; do
      if [ "$used" != "$lib" ] && [[ " ${allowed[$lib]} " != *" $used "* ]]; then
        fail "src/$rel:$line includes a header of $used, which $lib must not use"
      fi
    done < <(grep -noE '^#include "[a-z_]+/' "$file" | sed -E 's/#include "([a-z_]+)\//\1/')
    if [ "$lib" != platform ]; then
      while IFS=: read -r line header; do
        fail "src/$rel:$line includes <$header>: only src/platform/ talks to the system"
      done < <(grep -noE "^#include <(${system_headers})[^>]*>" "$file" | sed -E 's/#include <([^>]*)>/\1/')
      if [[ "$rel" != preview/draw/* ]]; then
        while IFS=: read -r line header; do
          fail "src/$rel:$line includes <$header>: cairo belongs to src/preview/draw/"
        done < <(grep -noE '^#include <cairo[^>]*>' "$file" | sed -E 's/#include <([^>]*)>/\1/')
      fi
    fi
  done < <(find "$dir" -name '*.cpp' -o -name '*.h')
done

if ((failures > 0)); then
  echo "include check: $failures include(s) break the dependency graph"
  exit 1
fi
echo "include check: every include keeps to the graph"

#!/usr/bin/env bash
# Checks the dependency graph of src/: every folder is a library that may
# include the headers of the libraries listed for it below and no others,
# and only src/platform/ includes the operating system's, curses', CUPS' or
# cairo's headers (the cairo drawing of src/preview/draw/ being the one
# other place for cairo). The folder's CMakeLists.txt must link exactly the
# libraries of its row, and each of them must be included somewhere in the
# folder: no missing link and no dead one. Exits 1 and names each include
# or link that breaks it.
#
#   scripts/check-includes.sh [SRC_DIR]
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}"

# What each library uses: the CMake links of its folder (checked below).
# Keep HACKING.md in step.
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
system_headers='curses|ncurses|term|unistd|fcntl|sys/|dlfcn|cups/|termios|poll|langinfo|iconv|linux/|pwd|dirent|signal|spawn|unicode/'

failures=0
fail() {
  echo "include check: $*"
  failures=$((failures + 1))
}

# A CMakeLists.txt without its comments, on one line.
cmake_text() { sed 's/#.*//' "$1" | tr '\n' ' '; }

# Which src/ folder makes each CMake target.
declare -A folder_of=()
for cmake in "$src"/*/CMakeLists.txt; do
  while read -r target; do
    folder_of[$target]="$(basename "$(dirname "$cmake")")"
  done < <(cmake_text "$cmake" | grep -oE '(torb_library|add_library|add_executable)\([[:space:]]*[A-Za-z0-9_-]+' |
    sed -E 's/.*\([[:space:]]*//')
done

# What the targets of a folder's CMakeLists.txt link, one a line as
# "NAME FOLDER": each torb_ library they link with the folder that makes it
# ("?" when none does), and each folder whose headers torb_headers() gives
# them, as "headers:FOLDER FOLDER" (these do not stand for a link).
links_of() {  # CMAKE-FILE
  local text
  text="$(cmake_text "$1")"
  grep -oE '(torb_library|target_link_libraries)\([^)]*\)' <<<"$text" |
    sed -E 's/^[a-z_]+\([[:space:]]*[^[:space:])]+//' | tr -s ' \t()' '\n' | grep -E '^torb' |
    while read -r name; do echo "$name ${folder_of[$name]-?}"; done || true
  grep -oE 'torb_headers\([^)]*\)' <<<"$text" |
    sed -E 's/^torb_headers\([[:space:]]*[^[:space:]]+[[:space:]]+[A-Z]+//' | tr -s ' \t()' '\n' |
    grep -E '^[a-z]' | while read -r name; do echo "headers:$name $name"; done || true
}

# The folder of src/ that a quoted include in FILE reaches, found as the
# compiler finds it: first beside FILE (so "../x/y.h" is x's header), then
# through the include directories, where "x/y.h" is x's. Sets `reached` to
# the folder, or to "" with `outside` set when the path leaves the folders
# of src/.
reach() {  # FILE INCLUDE
  local dir="${1%/*}" path part beside=""
  local -a parts=() kept=()
  if [ -e "$dir/$2" ]; then
    path="${dir#"$src"/}/$2"
    beside=1
  else
    path="$2"
  fi
  IFS=/ read -ra parts <<<"$path"
  outside=""
  for part in "${parts[@]}"; do
    if [ "$part" = .. ]; then
      if ((${#kept[@]} == 0)); then
        outside=1
        reached=""
        return
      fi
      unset 'kept[-1]'
    elif [ -n "$part" ] && [ "$part" != . ]; then
      kept+=("$part")
    fi
  done
  if ((${#kept[@]} < 2)); then
    outside="$beside"  # a file at the top of src/
    reached=""         # or, when none is there, a header of the system's
  else
    reached="${kept[0]}"
  fi
}

# Every include of src/, read once: "FILE:LINE:#include ...".
declare -A included_by=()  # folder -> " used used ... "
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  directive="${rest#*:}"
  rel="${file#"$src"/}"
  lib="${rel%%/*}"
  [ -n "${allowed[$lib]+set}" ] || continue  # reported below, once for the folder
  if [[ "$directive" =~ \"([^\"]*)\" ]]; then
    header="${BASH_REMATCH[1]}"
    if [[ "$header" == */* && "$header" != *..* && "$header" != ./* ]] && [ ! -e "${file%/*}/$header" ]; then
      reached="${header%%/*}"  # the common case, "folder/header.h"
      outside=""
    else
      reach "$file" "$header"
    fi
    if [ -n "$outside" ]; then
      fail "src/$rel:$line includes \"$header\", which is outside the folders of src/"
      continue
    fi
    used="$reached"
    [ -n "$used" ] || continue
    if [ "$used" != "$lib" ] && [[ " ${allowed[$lib]} " != *" $used "* ]]; then
      fail "src/$rel:$line includes a header of $used, which $lib must not use"
    fi
    included_by[$lib]+=" $used "
  elif [[ "$directive" =~ \<([^\>]*)\> ]]; then
    header="${BASH_REMATCH[1]}"
    if [ "$lib" != platform ] && [[ "$header" =~ ^(${system_headers}) ]]; then
      fail "src/$rel:$line includes <$header>: only src/platform/ talks to the system"
    fi
    if [ "$lib" != platform ] && [[ "$rel" != preview/draw/* ]] && [[ "$header" == cairo* ]]; then
      fail "src/$rel:$line includes <$header>: cairo belongs to src/preview/draw/"
    fi
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$src" | sort -t: -k1,1 -k2,2n)

for dir in "$src"/*/; do
  lib="$(basename "$dir")"
  if [ -z "${allowed[$lib]+set}" ]; then
    fail "src/$lib is a library the graph does not know; add it to ${BASH_SOURCE[0]}"
    continue
  fi
  included="${included_by[$lib]- }"

  cmake="$dir/CMakeLists.txt"
  if [ ! -f "$cmake" ]; then
    fail "src/$lib has no CMakeLists.txt"
    continue
  fi
  linked=" "
  if [ "${folder_of[torb_$lib]-}" != "$lib" ]; then
    fail "src/$lib/CMakeLists.txt makes no library torb_$lib"
  fi
  while read -r name used; do
    if [ "$used" = "?" ]; then
      fail "src/$lib/CMakeLists.txt links $name, which no folder of src/ makes"
    elif [ "$used" != "$lib" ] && [[ " ${allowed[$lib]} " != *" $used "* ]]; then
      if [[ "$name" == headers:* ]]; then
        fail "src/$lib/CMakeLists.txt gives a target the headers of $used, which $lib does not use"
      else
        fail "src/$lib/CMakeLists.txt links $name, but $lib does not use $used"
      fi
    elif [[ "$name" != headers:* ]]; then
      linked+="$used "
    fi
  done < <(links_of "$cmake")
  for used in ${allowed[$lib]}; do
    if [[ "$linked" != *" $used "* ]]; then
      fail "src/$lib/CMakeLists.txt links no library of $used, which $lib uses"
    fi
    if [[ "$included" != *" $used "* ]]; then
      fail "no file of src/$lib/ includes a header of $used: drop $used from $lib's links and row"
    fi
  done
done

if ((failures > 0)); then
  echo "include check: $failures include(s) or link(s) break the dependency graph"
  exit 1
fi
echo "include check: every include keeps to the graph, and every library links its row"

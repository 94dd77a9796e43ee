#!/usr/bin/env bash
# Checks the dependency graph of src/: every folder is a library that may
# include the headers of the libraries listed for it below and no others,
# and only src/platform/ includes the operating system's, curses', CUPS',
# libcurl's or cairo's headers (the cairo drawing of src/preview/draw/
# being the one other place for cairo). src/platform/ holds no files of its own: each of
# its subfolders is a library (platform/terminal, made as
# torb_platform_terminal, included as "platform/terminal/console.h"). The
# folder's CMakeLists.txt must link exactly the libraries of its row, and
# each of them must be included somewhere in the folder: no missing link
# and no dead one. Exits 1 and names each include or link that breaks it.
#
#   scripts/check-includes.sh [SRC_DIR]
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}"

# What each library uses: the CMake links of its folder (checked below).
# Keep HACKING.md in step.
declare -A allowed=(
  [models]=""
  [platform/errors]=""
  [platform/system]=""
  [platform/codepage]="platform/system"
  [platform/keyboard]="platform/codepage"
  [platform/terminal]="platform/keyboard platform/codepage"
  [platform/files]="platform/errors"
  [platform/ports]="platform/errors"
  [platform/net]="platform/errors platform/system"
  [screen]="platform/terminal platform/keyboard platform/codepage"
  [files]="platform/files"
  [address]=""
  [entry]="address screen"
  [labels]="models entry address platform/files platform/errors"
  [dialogs]="files entry screen platform/files platform/codepage"
  [addressbook]="dialogs files entry screen platform/files platform/codepage"
  [setup]="models dialogs files entry address screen platform/ports platform/files platform/codepage"
  [printing]="models addressbook setup entry address screen platform/ports platform/codepage
              platform/system"
  [letters]="models printing addressbook dialogs files entry address screen platform/terminal
             platform/files platform/codepage platform/system"
  [preview]="models platform/ports platform/files platform/codepage platform/system"
  [contacts]="addressbook address platform/errors platform/codepage platform/files"
  [sync]="contacts addressbook entry files platform/net platform/files platform/errors platform/codepage"
  [cli]="models preview printing letters labels addressbook setup contacts sync entry address files screen platform/terminal
         platform/keyboard platform/net platform/ports platform/files platform/codepage platform/system"
  [shell]="cli letters preview printing addressbook setup entry files screen platform/terminal
           platform/ports platform/files platform/codepage platform/system"
)
for lib in "${!allowed[@]}"; do
  allowed[$lib]="$(tr -s ' \n' '  ' <<<"${allowed[$lib]}")"
done
system_headers='curses|ncurses|term|unistd|fcntl|sys/|dlfcn|cups/|termios|poll|langinfo|iconv|linux/|pwd|dirent|signal|spawn|unicode/|curl/'

failures=0
fail() {
  echo "include check: $*"
  failures=$((failures + 1))
}

# A CMakeLists.txt without its comments, on one line.
cmake_text() { sed 's/#.*//' "$1" | tr '\n' ' '; }

# The library folders: each folder of src/, but one whose subfolders have
# CMakeLists.txt of their own (src/platform/) is a group of libraries, one
# a subfolder, and holds no code itself.
libraries=()
for dir in "$src"/*/; do
  dir="${dir%/}"
  if [ -z "$(find "$dir" -mindepth 2 -maxdepth 2 -name CMakeLists.txt)" ]; then
    libraries+=("$dir")
    continue
  fi
  for sub in "$dir"/*/; do libraries+=("${sub%/}"); done
  while IFS= read -r file; do
    fail "src/${file#"$src"/} belongs in a subfolder of src/${dir#"$src"/}/, each a library"
  done < <(find "$dir" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
done

# Sets `library` to the library a folder of src/ belongs to: the longest
# library folder its path begins with (preview/draw is preview's), or its
# first folder when none is a library.
library_of() {  # FOLDER
  library="$1"
  while [ -z "${allowed[$library]+set}" ] && [[ "$library" == */* ]]; do
    library="${library%/*}"
  done
}

# Which src/ folder makes each CMake target.
declare -A folder_of=()
while IFS= read -r cmake; do
  while read -r target; do
    rel="$(dirname "$cmake")"
    folder_of[$target]="${rel#"$src"/}"
  done < <(cmake_text "$cmake" | grep -oE '(torb_library|add_library|add_executable)\([[:space:]]*[A-Za-z0-9_-]+' |
    sed -E 's/.*\([[:space:]]*//')
done < <(find "$src" -name CMakeLists.txt)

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

# The library of src/ that a quoted include in FILE reaches, found as the
# compiler finds it: first beside FILE (so "../x/y.h" is x's header), then
# through the include directories, where "x/y.h" is x's. Sets `reached` to
# the library, or to "" with `outside` set when the path leaves the folders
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
    unset 'kept[-1]'
    library_of "$(IFS=/; echo "${kept[*]}")"
    reached="$library"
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
  library_of "${rel%/*}"
  lib="$library"
  [ -n "${allowed[$lib]+set}" ] || continue  # reported below, once for the folder
  if [[ "$directive" =~ \"([^\"]*)\" ]]; then
    header="${BASH_REMATCH[1]}"
    if [[ "$header" == */* && "$header" != *..* && "$header" != ./* ]] && [ ! -e "${file%/*}/$header" ]; then
      library_of "${header%/*}"  # the common case, "folder/header.h"
      reached="$library"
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
    if [[ "$lib" != platform/* ]] && [[ "$header" =~ ^(${system_headers}) ]]; then
      fail "src/$rel:$line includes <$header>: only src/platform/ talks to the system"
    fi
    if [[ "$lib" != platform/* ]] && [[ "$rel" != preview/draw/* ]] && [[ "$header" == cairo* ]]; then
      fail "src/$rel:$line includes <$header>: cairo belongs to src/preview/draw/"
    fi
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$src" | sort -t: -k1,1 -k2,2n)

for dir in "${libraries[@]}"; do
  lib="${dir#"$src"/}"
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
  if [ "${folder_of[torb_${lib//\//_}]-}" != "$lib" ]; then
    fail "src/$lib/CMakeLists.txt makes no library torb_${lib//\//_}"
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

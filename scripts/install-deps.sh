#!/usr/bin/env bash
# Installs the Debian packages of one list when they are missing. As root
# it runs apt-get; otherwise it prints the line to run.
#
#   scripts/install-deps.sh [run|test] [--list]
#
# run: what building and running torb needs (./run.sh);
# test: that and what the tests, the benchmarks and clang-tidy need
# besides (./test.sh); test is the default.
# --list prints the list's packages, one a line, and installs nothing.
set -euo pipefail

# One package a line, so that a change is one line.
run_packages=(
  g++
  cmake
  ninja-build
  pkg-config
  libncurses-dev
  libicu-dev
  libcups2-dev
  libcairo2-dev
  libexpat1-dev
  libcurl4-openssl-dev
  glabels-data
)
test_only_packages=(
  clang-tidy
  clang-format
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  cups-daemon
  cups-client
  cups-ipp-utils
  cups-filters
  dbus-daemon
  poppler-utils
  qpdf
  tmux
  kitty-terminfo
  radicale
  openssl
  curl
)

usage() {
  echo "usage: $0 [run|test] [--list]" >&2
  exit 2
}

which_list=test
list_only=false
for a in "$@"; do
  case "$a" in
    run | test) which_list="$a" ;;
    --list) list_only=true ;;
    *) usage ;;
  esac
done

packages=("${run_packages[@]}")
if [ "$which_list" = test ]; then
  packages+=("${test_only_packages[@]}")
fi

if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "torb needs these packages; install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

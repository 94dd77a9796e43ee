#!/usr/bin/env bash
# Installs the Debian packages that building and testing torb need, when
# they are missing. As root it runs apt-get; otherwise it prints the line to run.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  clang-tidy
  libncurses-dev
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcups2-dev cups-daemon cups-client
  libcairo2-dev
  poppler-utils
  tmux
)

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

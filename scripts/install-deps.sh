#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on a Debian 12 machine (run as root).
#   install-deps.sh
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/lib/build_folder.sh"
take_arguments "$0" 0 "$@"

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format git ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev
  libsdl2-dev
  # The window's test: a virtual display, keys and clicks sent to it, screenshots, its close.
  xvfb xdotool imagemagick python3-xlib
  bison
  libfreetype-dev fonts-dejavu-core fonts-liberation
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: ${missing[*]} not installed, and installing needs root: run it as root (sudo bash scripts/install-deps.sh)" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

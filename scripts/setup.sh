#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (only the missing ones),
# then configures and builds. Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libgles-dev libegl-dev libgl1-mesa-dri
  libsqlite3-dev sqlite3 nlohmann-json3-dev libglm-dev libstb-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei fonts-font-awesome
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# ccache, when installed, makes a rebuild of unchanged sources nearly free. It may cache the
# users of precompiled headers only with these sloppiness settings. A launcher given on the
# command line or chosen at an earlier configure wins.
launcher=()
if command -v ccache >/dev/null && [[ "$*" != *COMPILER_LAUNCHER* ]] &&
  ! grep -q '^CMAKE_CXX_COMPILER_LAUNCHER:' "$build/CMakeCache.txt" 2>/dev/null; then
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
fi

cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

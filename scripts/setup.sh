#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (only the missing ones),
# then configures and builds. Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true

source "$root/scripts/packages.sh"
pondrix_install_packages setup cmake ninja-build g++ pkg-config \
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libgles-dev libegl-dev libgl1-mesa-dri \
  libsqlite3-dev sqlite3 nlohmann-json3-dev libglm-dev libstb-dev libxxhash-dev \
  libcurl4-openssl-dev libcpp-httplib-dev \
  libgtest-dev libgmock-dev libbenchmark-dev lld \
  fonts-wqy-microhei fonts-font-awesome

# ccache, when installed, makes a rebuild of unchanged sources nearly free. It may cache the
# users of precompiled headers only with these sloppiness settings. A launcher given on the
# command line or chosen at an earlier configure wins.
launcher=()
if command -v ccache >/dev/null && [[ "$*" != *COMPILER_LAUNCHER* ]] &&
  ! grep -q '^CMAKE_CXX_COMPILER_LAUNCHER:' "$build/CMakeCache.txt" 2>/dev/null; then
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
fi

# CI builds from scratch with nothing cached: there each target compiles as one batch, which
# reads every library header and emits every shared template once per target (a fifth less CPU
# than batches of 8, whose worth is a rebuild that recompiles one batch). It also shows at once
# every clash of file-local names within a target.
batch=()
if [[ -n "${CI:-}" && "$*" != *PONDRIX_UNITY_BATCH* ]]; then
  batch=(-DPONDRIX_UNITY_BATCH=0)
fi

cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "${batch[@]}" "$@" >/dev/null
# PONDRIX_JOBS limits the parallel jobs (default: every core); PONDRIX_TARGET builds one target.
cmake --build "$build" --parallel "${PONDRIX_JOBS:-$(nproc)}" ${PONDRIX_TARGET:+--target "$PONDRIX_TARGET"}

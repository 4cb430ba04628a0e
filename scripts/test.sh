#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build (clang) in build-asan/
# PONDRIX_JOBS limits the parallel build jobs and tests (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
args=()
if [ "${1:-}" = "--sanitize" ]; then
  source "$root/scripts/sanitize.sh"
  build=$sanitize_build
  args=("${sanitize_args[@]}")
elif [ -n "${CI:-}" ]; then
  # CI builds from scratch and only runs the tests: the optimised code stays the one that ships,
  # without the debug info that takes a fifth of every compile.
  args=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
fi
"$root/scripts/setup.sh" "$build" "${args[@]}"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The tests run side by side, so Mesa's software rasteriser draws each one's frames on its own
# thread instead of starting a thread per core in every window: the same pixels, and on a large
# machine a fraction of the CPU time.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
cd "$build"
ctest --output-on-failure --parallel "${PONDRIX_JOBS:-$(nproc)}" --timeout 600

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
fi
"$root/scripts/setup.sh" "$build" "${args[@]}"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cd "$build"
ctest --output-on-failure --parallel "${PONDRIX_JOBS:-$(nproc)}" --timeout 600

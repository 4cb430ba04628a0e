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
# The programs the renderer keeps compiled (and Mesa's own shader cache) go to the build folder,
# not the cache in the home of whoever runs the tests.
export XDG_CACHE_HOME=$build/cache
cd "$build"
jobs=${PONDRIX_JOBS:-$(nproc)}
ctest --output-on-failure --parallel "$jobs" --timeout 600 && exit 0
# Under heavy load LeakSanitizer's own tracer, which stops the threads to scan their stacks, can
# crash at a test's exit ("Tracer caught signal 11") after the test itself has passed. Such a run
# says nothing of the test, so tests whose only fault is that crash run once more, leak check and
# all; any other failure fails the suite at once.
failed=Testing/Temporary/LastTestsFailed.log
[[ -n ${sanitize_build:-} && -s $failed ]] || exit 1
tracer_only=$(awk -v failed="$failed" '
  BEGIN { while ((getline line < failed) > 0) { sub(/^[0-9]+:/, "", line); want[line] = 1; n++ } }
  / Testing: / { name = $0; sub(/^.* Testing: /, "", name) }
  name in want && /\[  PASSED  \]/ { passed[name] = 1 }
  name in want && /Tracer caught signal/ { tracer[name] = 1 }
  END { for (t in want) if (!(t in passed) || !(t in tracer)) exit 1; print n }
' Testing/Temporary/LastTest.log) || exit 1
echo "test: LeakSanitizer's tracer crashed after $tracer_only passing test(s); running them again"
ctest --output-on-failure --rerun-failed --timeout 600

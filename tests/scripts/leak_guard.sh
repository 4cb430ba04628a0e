#!/usr/bin/env bash
# The leak guard of the GL tests (engine/platform/driver_leaks.h) under both compilers that build
# sanitizer runs: a block allocated while the guard is on and never freed must not be reported,
# and one allocated after it is off must be, so the guard is neither dead nor too wide.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/probe.cpp" <<'CPP'
#include <cstdlib>
#include <cstring>

#include "engine/platform/driver_leaks.h"

void* volatile kept;

int main(int argc, char** argv) {
  const bool leak_after = argc > 1 && std::strcmp(argv[1], "after") == 0;
  engine::platform::ignore_driver_leaks_begin();
  kept = std::malloc(64);  // what a driver keeps for the life of the process
  kept = nullptr;
  engine::platform::ignore_driver_leaks_end();
  if (leak_after) {
    kept = std::malloc(32);
    kept = nullptr;
  }
  return 0;
}
CPP
fail=0
ran=0
for cxx in g++ clang++; do
  command -v "$cxx" >/dev/null || { echo "skip: $cxx is not installed"; continue; }
  exe=$work/probe-$cxx
  if ! "$cxx" -std=c++20 -g -O0 -fsanitize=address -I"$root" "$work/probe.cpp" -o "$exe"; then
    echo "FAIL: $cxx cannot build the probe"
    fail=1
    continue
  fi
  ran=1
  if ASAN_OPTIONS=detect_leaks=1 "$exe" 2>"$work/out"; then
    echo "ok: $cxx: a leak made under the guard is not reported"
  else
    echo "FAIL: $cxx: a leak made under the guard is reported"
    cat "$work/out"
    fail=1
  fi
  if ASAN_OPTIONS=detect_leaks=1 "$exe" after 2>"$work/out"; then
    echo "FAIL: $cxx: a leak made after the guard is not reported"
    fail=1
  elif grep -q "32 byte(s) leaked" "$work/out" && ! grep -q "64 byte(s)" "$work/out"; then
    echo "ok: $cxx: only the leak made after the guard is reported"
  else
    echo "FAIL: $cxx: unexpected leak report"
    cat "$work/out"
    fail=1
  fi
done
[ $ran -eq 1 ] || exit 77
exit $fail

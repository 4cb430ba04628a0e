#!/usr/bin/env bash
# Autoplay in the offscreen window for MINUTES (default 30): memory at each level won, its growth
# after the first level, and the slowest frames with the time each phase took.
# Usage: scripts/soak.sh [MINUTES] [BUILD_DIR]   (builds bench/soak_bench first, at -j3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
build=${2:-$root/build}
ninja -C "$build" -j3 soak_bench >/dev/null
exec "$build/bench/soak_bench" "$minutes"

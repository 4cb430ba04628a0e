#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang 16, ASan + UBSan) in build-asan/ and runs each for
# SECONDS (default 15), one after another, on a corpus kept in build-asan/corpus/<harness>/ and
# seeded from the shipped files. A crash leaves its input in build-asan/crashes/<harness>/ and
# fails the script. Installs clang 16 and its runtime when missing.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     e.g. scripts/fuzz.sh 600 player_record_fuzz
# PONDRIX_FUZZ_JOBS limits the build's parallel jobs; PONDRIX_FUZZ_ARGS adds libFuzzer flags.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-15}
shift || true
# The harnesses belong to the sanitizer build (scripts/sanitize.sh): after test.sh --sanitize
# nothing is left to compile.
source "$root/scripts/sanitize.sh"
build=$sanitize_build
PONDRIX_JOBS=${PONDRIX_FUZZ_JOBS:-${PONDRIX_JOBS:-$(nproc)}} PONDRIX_TARGET=pondrix_fuzzers \
  "$root/scripts/setup.sh" "$build" "${sanitize_args[@]}"

# Seeds per harness: files copied into its corpus (kept names, so a rerun adds nothing twice).
seed() {
  local corpus=$build/corpus/$1
  shift
  mkdir -p "$corpus"
  for f in "$@"; do cp -n "$f" "$corpus/seed-$(basename "$f")"; done
}
assets=$root/assets
seed level_record_fuzz "$assets"/Pondrix/Cfg/Level/*.json
seed skin_table_fuzz "$assets"/Pondrix/Cfg/skin.json
seed player_record_fuzz "$root"/fuzz/seeds/player_record/*
seed caps_body_fuzz "$root"/fuzz/seeds/caps_body/*
seed replay_moves_fuzz "$root"/fuzz/seeds/replay_moves/*
seed sprite_sheet_fuzz "$assets"/Pondrix/UI/sprites.json
seed layout_fuzz $(ls "$assets"/Pondrix/UI/*.json | grep -v '/sprites\.json$')
seed design_values_fuzz "$assets"/design/*.json

harnesses=("$@")
((${#harnesses[@]})) || harnesses=($(cd "$build/fuzz" && ls *_fuzz))
fail=0
for h in "${harnesses[@]}"; do
  flags=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1)
  case $h in
    caps_body_fuzz | replay_moves_fuzz) flags+=(-max_len=4096) ;;
    # Room for the thousands of nesting levels that a recursive parser cannot take.
    *) flags+=(-max_len=65536 -len_control=0 -dict="$root/fuzz/json.dict") ;;
  esac
  mkdir -p "$build/crashes/$h"
  echo "fuzz: $h for ${seconds}s"
  # shellcheck disable=SC2086
  if ! "$build/fuzz/$h" "${flags[@]}" ${PONDRIX_FUZZ_ARGS:-} -artifact_prefix="$build/crashes/$h/" \
    "$build/corpus/$h" >"$build/$h.log" 2>&1; then
    echo "FAIL: $h found a fault (input in build-asan/crashes/$h/):"
    grep -E "ERROR|SUMMARY|runtime error" "$build/$h.log" | head -5
    fail=1
  fi
  grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units)" "$build/$h.log" | tail -2 || true
done
exit $fail

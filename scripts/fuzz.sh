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

# The longest input each harness is given. Much of a run's cost grows with the input's length (the
# JSON lexer sees every byte), so it is what the parser must see and little more: room for the
# largest seed and for a nesting deep enough to overflow the stack below (some 1,100 levels, 2.2 KB
# of brackets) had the JSON depth limit (engine/platform/json.h) gone; a deeper input adds nothing.
max_len() {
  case $1 in
    caps_body_fuzz | replay_moves_fuzz | design_values_fuzz | level_record_fuzz | player_record_fuzz | \
      skin_table_fuzz)
      echo 4096 ;;
    *) echo 8192 ;;
  esac
}

# Seeds per harness: files copied into its corpus (kept names, so a rerun adds nothing twice).
# Files longer than the harness's max_len are left out: libFuzzer would cut them into text that is
# no longer JSON. The small seeds under fuzz/seeds/ hold every kind of entry of the longer
# shipped files (a longer layout trimmed to the children that reach code no shorter one does).
seed() {
  local corpus=$build/corpus/$1 limit
  limit=$(max_len "$1")
  shift
  mkdir -p "$corpus"
  for f in "$@"; do
    (($(stat -c %s "$f") <= limit)) && cp -n "$f" "$corpus/seed-$(basename "$f")"
  done
  return 0
}
assets=$root/assets
seeds=$root/fuzz/seeds
seed level_record_fuzz "$assets"/Pondrix/Cfg/Level/*.json "$seeds"/level_record/*
seed skin_table_fuzz "$assets"/Pondrix/Cfg/skin.json
seed player_record_fuzz "$seeds"/player_record/*
seed caps_body_fuzz "$seeds"/caps_body/*
seed replay_moves_fuzz "$seeds"/replay_moves/*
seed sprite_sheet_fuzz "$assets"/Pondrix/UI/sprites.json "$seeds"/sprite_sheet/*
seed layout_fuzz $(ls "$assets"/Pondrix/UI/*.json | grep -v '/sprites\.json$') "$seeds"/layout/*
seed design_values_fuzz "$assets"/design/*.json

# The sanitizers' runtime does not find Debian's unversioned symbolizer by itself; without it a
# crash report is bare addresses.
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
[[ -n $symbolizer ]] && export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$symbolizer}

harnesses=("$@")
((${#harnesses[@]})) || harnesses=($(cd "$build/fuzz" && ls *_fuzz))
fail=0
for h in "${harnesses[@]}"; do
  flags=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1
    -max_len="$(max_len "$h")")
  case $h in
    caps_body_fuzz | replay_moves_fuzz) ;;
    # Inputs at full length from the start: the nesting mutation needs the room.
    *) flags+=(-len_control=0 -dict="$root/fuzz/json.dict") ;;
  esac
  mkdir -p "$build/crashes/$h"
  echo "fuzz: $h for ${seconds}s"
  # On a 512 KB stack, a sixteenth of the usual 8 MB, a recursion without bound overflows at a
  # sixteenth of the depth: within the lengths above (a nesting of about 1,100 levels under ASan),
  # while the deepest text the parsers accept (256 levels, some 115 KB of stack) keeps a wide
  # margin. A stack overflow found here is worth checking again on the usual stack.
  # shellcheck disable=SC2086
  if ! (ulimit -s 512 && exec "$build/fuzz/$h" "${flags[@]}" ${PONDRIX_FUZZ_ARGS:-} \
    -artifact_prefix="$build/crashes/$h/" "$build/corpus/$h") >"$build/$h.log" 2>&1; then
    echo "FAIL: $h found a fault (input in build-asan/crashes/$h/):"
    grep -E "ERROR|SUMMARY|runtime error" "$build/$h.log" | head -5
    fail=1
  fi
  grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units)" "$build/$h.log" | tail -2 || true
done
exit $fail

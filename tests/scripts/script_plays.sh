#!/usr/bin/env bash
# Whole flows played by scripts through the real input stream, headless and in the offscreen
# window: each script must end with "script: ok".
set -u
build=$(cd "${1:?build dir}" && pwd)
exe=$build/app/pondrix
plays=$(cd "$(dirname "$0")/play" && pwd)
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; echo "$out" | tail -n 5; fail=1; else echo "ok: $1"; fi; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$work" || exit 1

for mode in headless window; do
  flags=(--level 6)
  if [ $mode = headless ]; then flags+=(--headless); else export SDL_VIDEODRIVER=offscreen; fi
  out=$("$exe" "${flags[@]}" --script "$plays/out_of_steps.txt" 2>&1); rc=$?
  check "$mode: out of steps, closed, the same board again" \
    '[ $rc -eq 0 ] && grep -q "^script: ok [0-9]* lines$" <<<"$out" &&
     [ "$(grep -c "^board built: Level6," <<<"$out")" -eq 2 ]'
  out=$("$exe" "${flags[@]}" --script "$plays/restart_and_skip.txt" 2>&1); rc=$?
  check "$mode: restart builds the same board, skip wins it after a video" \
    '[ $rc -eq 0 ] && grep -q "^script: ok [0-9]* lines$" <<<"$out" && grep -qx "456" <<<"$out" &&
     [ "$(grep -c "^board built: Level6," <<<"$out")" -eq 2 ]'
done
check "the window run took its pictures" '[ -s out_of_steps.png ] && [ -s rebuilt.png ]'
exit $fail

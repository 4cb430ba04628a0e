#!/usr/bin/env bash
# The executable from outside: a headless run of the real loop, and its command-line errors.
set -u
build=${1:?build dir}
exe=$build/app/pondrix
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$exe" --headless --frames 120 --data-dir "$data" 2>&1); rc=$?
check "headless run exits 0" '[ $rc -eq 0 ]'
check "headless run reports 120 frames" 'grep -qx "ran 120 frames" <<<"$out"'

# A save at the largest level the record holds: the next level's number must not overflow.
maxed=$data/maxed
mkdir -p "$maxed"
sqlite3 "$maxed/settings.sqlite3" "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value) \
  WITHOUT ROWID; INSERT INTO settings VALUES ('PondrixZorvane.Framework.Tools.PlayerData', \
  '{\"level\":2147483647}')"
out=$("$exe" --headless --frames 120 --data-dir "$maxed" 2>&1); rc=$?
check "a save at the largest level runs" '[ $rc -eq 0 ] && grep -qx "ran 120 frames" <<<"$out"'

"$exe" --help >/dev/null 2>&1; rc=$?
check "--help exits 0" '[ $rc -eq 0 ]'
for bad in "--frames" "--frames -3" "--frames 12x" "--bogus" "--data-dir"; do
  # shellcheck disable=SC2086
  "$exe" --headless $bad >/dev/null 2>&1; rc=$?
  check "'$bad' is refused" '[ $rc -eq 2 ]'
done
# Replays: one line per move, the result line last, and the player's save left alone.
home=$(mktemp -d)
out=$(XDG_DATA_HOME=$home "$exe" --headless --level 0 --moves up,left 2>&1); rc=$?
check "a replay exits 0" '[ $rc -eq 0 ]'
check "a winning replay ends with its result line" \
  '[ "$(tail -n 1 <<<"$out")" = "result: won moves=1 budget=1" ]'
check "a replay writes no save" '[ -z "$(ls -A "$home")" ]'
out=$("$exe" --headless --level 2 --moves right 2>&1); rc=$?
check "an unfinished replay says so" \
  'grep -Eq "^result: (unfinished|out-of-steps) moves=1 budget=15 painted=[0-9]+/[0-9]+$" <<<"$(tail -n 1 <<<"$out")"'
for bad in "--level 0 --moves up,sideways" "--level 0 --moves up,,down" "--moves up" "--level 0 --moves"; do
  # shellcheck disable=SC2086
  "$exe" --headless $bad >/dev/null 2>&1; rc=$?
  check "replay '$bad' is refused" '[ $rc -eq 2 ]'
done

# A picture of a level from the offscreen window. Mesa's drivers keep allocations they never
# free, which a sanitizer build would report as leaks at exit; its access checks stay on.
shot=$data/shot.png
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=offscreen \
  SDL_AUDIODRIVER=dummy "$exe" --level 10 --frames 90 --screenshot "$shot" >/dev/null 2>&1; rc=$?
check "a screenshot run exits 0" '[ $rc -eq 0 ]'
check "the screenshot is a PNG" '[ "$(head -c 8 "$shot" | od -An -tx1 | tr -d " \n")" = "89504e470d0a1a0a" ]'
rm -rf "$home"
exit $fail

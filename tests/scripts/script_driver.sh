#!/usr/bin/env bash
# The script driver from outside: scripts that pass, each way a line fails (with its number and
# exit 1), the interface dump, and the clock that time stamps read.
set -u
build=${1:?build dir}
exe=$build/app/pondrix
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; echo "$out" | tail -n 5; fail=1; else echo "ok: $1"; fi; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy TZ=UTC
# Runs without --level or --data-dir open the player's own save: keep it in the scratch folder.
export XDG_DATA_HOME=$work/home
# Mesa's drivers keep allocations they never free; a sanitizer build would call them leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

run() {  # run NAME [flags...] < script: leaves the output in $out and the exit code in $rc
  local name=$1
  shift
  cat >"$work/$name.txt"
  out=$("$exe" "$@" --script "$work/$name.txt" 2>&1)
  rc=$?
}

# Level 2 budgets 15 steps; two slides each spend one and the counter says so.
play='# comments and blank lines are fine

wait 0.5
tap Head/BtnStart
until //Count active 5
expect //Count text "15"
wait 1
swipe right   # a drag through the pointer stream, as a finger makes it
wait 1
expect //Count text "14"
drag 90
wait 1
expect Step/Counter/Count text "13"
expect Layers/Step inactive
'
for mode in headless window; do
  flags=(--level 2)
  [ $mode = headless ] && flags+=(--headless)
  [ $mode = window ] && export SDL_VIDEODRIVER=offscreen
  run play "${flags[@]}" <<<"$play"
  check "$mode: a playing script passes" '[ $rc -eq 0 ] && grep -qx "script: ok 12 lines" <<<"$out"'
done

run hidden --headless --level 2 <<<$'wait 0.5\ntap Layers/Step'
check "a tap on a hidden element fails its line" \
  '[ $rc -eq 1 ] && grep -qx "script: line 2: tap: '"'"'Layers/Step'"'"' is hidden" <<<"$out"'
run missing --headless --level 2 <<<'tap //NoSuchButton'
check "a tap on a missing element fails" '[ $rc -eq 1 ] && grep -q "^script: line 1: tap: no element" <<<"$out"'

run covered --headless --level 2 --dev-open ph <<<$'until Layers/PH/Backdrop active 3\nwait 2\ntap Head/BtnStart'
check "a tap on a button under an open window fails, naming what covers it" \
  '[ $rc -eq 1 ] && grep -qx "script: line 3: tap: '"'"'Head/BtnStart'"'"' is covered by '"'"'Canvas/Layers/PH/Backdrop'"'"'" <<<"$out"'
run offscreen --headless --level 2 <<<$'wait 2\ntap Head/BtnRestart'
check "a tap on a button slid off the screen fails" \
  '[ $rc -eq 1 ] && grep -q "script: line 2: tap: '"'"'Head/BtnRestart'"'"' is off screen" <<<"$out"'

run until --headless --level 2 <<<$'\n\nuntil Layers/Step active 1.5'
check "until gives up after its limit, naming its line" \
  '[ $rc -eq 1 ] && grep -qx "script: line 3: until: after 1.5 s, '"'"'Layers/Step'"'"' is inactive" <<<"$out"'
# The first frame (a script starts on what it shows), then 1.5 s of 60 frames a second.
check "until waited on game time, not the whole run" 'grep -qx "ran 91 frames" <<<"$out"'
run expect --headless --level 2 <<<$'wait 0.5\ntap Head/BtnStart\nuntil //Count active\nexpect //Count text "99"\nwait 1'
check "a wrong text fails at once and stops the script" \
  '[ $rc -eq 1 ] && grep -qx "script: line 4: expect: '"'"'//Count'"'"' shows \"15\", not \"99\"" <<<"$out"'

run parse --headless <<<$'wait 1\nswipe sideways'
check "a bad line is refused before anything runs" \
  '[ $rc -eq 1 ] && grep -q "^script: line 2: swipe goes up" <<<"$out" && ! grep -q "^ran " <<<"$out"'
out=$("$exe" --headless --script "$work/nowhere.txt" 2>&1); rc=$?
check "a missing script file is an error" '[ $rc -eq 1 ] && grep -q "^script: cannot read" <<<"$out"'

run dump --headless --level 2 <<<$'wait 0.5\ntap Head/BtnStart\nuntil //Count active\ndump Step'
check "dump prints the subtree with names, state, box and text" \
  '[ $rc -eq 0 ] && grep -qx "Step  active  270,1046 210x140" <<<"$out" &&
   grep -qx "    Count  active  270,1049 210x110  \"15\"" <<<"$out"'
out=$("$exe" --headless --level 2 --frames 200 --dump-ui 2>&1); rc=$?
check "--dump-ui prints the whole tree after the frames" \
  '[ $rc -eq 0 ] && grep -qx "Canvas  active  0,0 750x1334" <<<"$out" &&
   grep -qx "    Step  inactive  0,0 750x1334" <<<"$out"'
run short --headless --level 2 --frames 30 <<<'wait 5'
check "a run cut short by --frames fails the line it was on" \
  '[ $rc -eq 1 ] && grep -q "^script: line 1: the run ended after 30 frames" <<<"$out"'

# The clock: a new save stamps its stamina time on the moved clock; a script moves it further.
data=$work/data
out=$("$exe" --headless --frames 2 --data-dir "$data" --clock-offset +86400 2>&1); rc=$?
stamp=$(sqlite3 "$data/settings.sqlite3" "select json_extract(value, '$.ph_time') from settings" 2>/dev/null | head -n 1)
now=$(date +%s)
check "--clock-offset moves the time stamps of a new save" \
  '[ $rc -eq 0 ] && [ -n "$stamp" ] && [ $((stamp - now)) -ge 86300 ] && [ $((stamp - now)) -le 86400 ]'
run clock --headless --clock-offset 60 <<<$'clock +3600\nclock -0.5'
check "clock moves the wall clock on from the offset" \
  '[ $rc -eq 0 ] && grep -q "^script: line 1: the clock reads .* (+3660 s)$" <<<"$out" &&
   grep -q "^script: line 2: the clock reads .* (+3659.5 s)$" <<<"$out"'
exit $fail

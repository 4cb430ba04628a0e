#!/usr/bin/env bash
# The result screen and the stamina window reached as a player reaches them, through the real
# input stream: start, the level's solution swiped move by move, then the plain reward, the
# doubled one with a video that completes and one that fails; and the stamina window opened by a
# start with no stamina left, in its first-time mode and then its regular mode on the same save.
set -u
build=${1:?build dir}
exe=$build/app/pondrix
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; echo "$out" | tail -n 5; fail=1; else echo "ok: $1"; fi; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy TZ=UTC

run() {  # run NAME [flags...] < script: leaves the output in $out and the exit code in $rc
  local name=$1
  shift
  cat >"$work/$name.txt"
  out=$("$exe" --headless "$@" --script "$work/$name.txt" 2>&1)
  rc=$?
}
# The currency the counter showed at each "dump Cash/Amount" line, in order.
amounts() { sed -nE 's/^Amount .*"([0-9]+)"$/\1/p' <<<"$out"; }

# Level 7 (asset 6) on a new save, won by the level tool's solution, one swipe a slide.
level=6
moves=$("$build/tools/pondrix-levels/pondrix-levels" solve $level | head -n 1)
[ -n "$moves" ] || { echo "FAIL: no solution for level $level"; exit 1; }
win="wait 0.5
tap Head/BtnStart
until //Count active 5
wait 1
$(for m in $moves; do printf 'swipe %s\nwait 0.6\n' "$m"; done)
until Layers/Success active 3
"
# The first result screen of a day opens the day's free spin over itself once the entry has
# levelled up; its buttons answer from then on.
spin='until //_ButtonLuck active 3
tap //_ButtonLuck
until //_ButtonClose active 8
tap //_ButtonClose
wait 0.6
dump Cash/Amount
'

run plain --level $level <<<"$win$spin"'tap Layers/Success/Default
dump Cash/Amount
wait 0.5
expect Layers/Success inactive
expect Layers/Loading active
until Layers/Loading inactive 4
expect Level/Label text "Level 8"
'
check "the level played and won, Default pays 50 and leaves for the next board" \
  '[ $rc -eq 0 ] && [ "$(amounts | tr "\n" " ")" = "$(amounts | head -n 1) $(( $(amounts | head -n 1) + 50 )) " ]'

# What a player cannot press, a script cannot: a tap during the entry, and a second tap once
# the reward is claimed, fail on their line.
run early --level $level <<<"${win}tap Layers/Success/Default"
check "no claim during the entry" \
  '[ $rc -eq 1 ] && grep -Eq "tap: .Layers/Success/Default. is (disabled|covered|off screen)" <<<"$out"'
run twice --level $level <<<"$win${spin}tap Layers/Success/Default
tap Layers/Success/Default"
check "no second claim during the exit" \
  '[ $rc -eq 1 ] && grep -q "tap: .Layers/Success/Default. is disabled" <<<"$out"'

double="$win${spin}tap Layers/Success/Double
wait 2.5
"
run double_ok --level $level --ads succeed <<<"$double"'expect Layers/Success inactive
dump Cash/Amount
'
check "Double with a completed video pays 50 times a zone's multiplier and leaves" \
  '[ $rc -eq 0 ] && grep -Eqx "100|150|250" <<<"$(( $(amounts | tail -n 1) - $(amounts | head -n 1) ))"'
run double_fail --level $level --ads fail <<<"$double"'expect Layers/Success active
expect Layers/Success/Default interactable
dump Cash/Amount
tap Layers/Success/Default
dump Cash/Amount
'
check "Double with a failed video pays nothing and lets the player choose again" \
  '[ $rc -eq 0 ] && [ "$(amounts | sed -n 2p)" = "$(amounts | head -n 1)" ] &&
   [ "$(amounts | sed -n 3p)" = "$(( $(amounts | head -n 1) + 50 ))" ]'

# Stamina on one save: a new player has 5 points, and each start spends one. A start with none
# left opens the window; its offers start the blocked level without spending a point.
save=$work/save
plays=$(cd "$(dirname "$0")/play" && pwd)
spend() {  # spend N: N starts, each into the level and then out of the game
  local n
  for ((n = 0; n < $1; n++)); do
    run spend --level $level --data-dir "$save" <"$plays/start_level.txt"
    [ $rc -eq 0 ] || { echo "FAIL: a start with stamina did not reach the level"; echo "$out" | tail -n 5; fail=1; }
  done
}
spend 5
run first --data-dir "$save" <"$plays/free_refill.txt"
check "out of stamina, first-time mode: free +2 starts the level at once" '[ $rc -eq 0 ]'
spend 2
regular="wait 0.5
tap Head/BtnStart
until Layers/PH active 3
expect Layers/PH/First inactive
expect Layers/PH/Default active
wait 0.6
"
run regular --data-dir "$save" <<<"${regular}tap Layers/PH/Default/BtnClose
expect Layers/PH inactive
wait 0.5
expect //Count inactive
expect Head/BtnStart interactable
expect PH/Amount text \"0\"
"
check "out of stamina again, regular mode: the close starts nothing" '[ $rc -eq 0 ]'
run broke --data-dir "$save" <<<"${regular}tap Layers/PH/Default/BtnCash"
check "regular mode: the cash play is shut below 500" \
  '[ $rc -eq 1 ] && grep -q "tap: .Layers/PH/Default/BtnCash. is disabled" <<<"$out"'
run video --data-dir "$save" --ads succeed <<<"${regular}tap Layers/PH/Default/BtnVideo
until Layers/PH inactive 2
expect PH/Amount text \"2\"
until //Count active 3
expect PH/Amount text \"2\"
"
check "regular mode: a completed video gives +2 and starts the level" '[ $rc -eq 0 ]'

exit $fail

#!/usr/bin/env bash
# The autoplay bot: thirty levels from a new save; ten with every video failing, on a save whose
# stamina and refills a player has used up without winning a coin (the stamina window has no
# offer that works, so the bot closes it and waits for the countdown; later it pays with the
# coins it has won); then that save continued for five more, where the level and the currency
# carry on from the first run.
set -u
build=${1:?build dir}
exe=$build/app/pondrix
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; echo "$out" | tail -n 5; fail=1; else echo "ok: $1"; fi; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy TZ=UTC

run() {  # run [flags...]: the bot's line in $line, its stderr in $err, the exit code in $rc
  out=$("$exe" --headless "$@" 2>"$work/err")
  rc=$?
  err=$(cat "$work/err")
  line=$(printf '%s\n' "$out" | tail -n 1)
  out="$out
$err"
}
field() { printf '%s\n' "$line" | tr ' ' '\n' | sed -n "s/^$1=//p"; }

run --autoplay 30
check "30 levels from a new save" '[ $rc -eq 0 ] && [ "$(field won)" = 30 ] && [ "$(field level)" = 30 ]'
check "the line comes last" '[[ $line == "autoplay: won=30 level=30 currency="*" stamina="*" skins="*" seconds="* ]]'

# Five starts spend a new save's stamina, the stamina window's free refill gives two more, and
# two more starts spend those: no level is won, so there are no coins either.
plays=$(cd "$(dirname "$0")/play" && pwd)
for script in start_level start_level start_level start_level start_level free_refill \
  start_level start_level; do
  "$exe" --headless --data-dir "$work/save" --script "$plays/$script.txt" >"$work/setup" 2>&1 ||
    { echo "FAIL: setting up the save: $script"; tail -n 5 "$work/setup"; fail=1; }
done
run --autoplay 10 --ads fail --data-dir "$work/save"
check "10 levels with failing videos" '[ $rc -eq 0 ] && [ "$(field won)" = 10 ] && [ "$(field level)" = 10 ]'
check "no offer works at first: the bot closes the window and waits for a point" \
  'grep -qx "autoplay: stamina window: Default/BtnClose; no offer works, waiting on the main screen for a point" <<<"$out"'
waited=$(sed -n "s/^autoplay: a stamina point came after \([0-9]*\) game seconds$/\1/p" <<<"$out" | head -n 1)
check "the point comes within the 300-second countdown" '[ -n "$waited" ] && [ "$waited" -le 300 ] && [ "$(field seconds)" -ge "$waited" ]'
check "once the wins have paid, the bot buys its plays with coins" \
  'grep -qx "autoplay: stamina window: Default/BtnCash" <<<"$out"'
first_currency=$(field currency)
first_seconds=$(field seconds)

run --autoplay 5 --ads fail --data-dir "$work/save"
check "the save continues: level 15" '[ $rc -eq 0 ] && [ "$(field won)" = 5 ] && [ "$(field level)" = 15 ]'
# Five wins pay at least 5 x 50 on top of what the first run left, less 500 for each play the
# bot bought with coins; a save that started again from nothing would come out lower.
cash_plays=$(grep -cx "autoplay: stamina window: Default/BtnCash" <<<"$out")
check "the currency carries on" \
  '[ -n "${first_currency:-}" ] && [ $(( $(field currency) - first_currency + 500 * cash_plays )) -ge 250 ]'
check "a new run's game clock starts again" '[ "$(field seconds)" -gt 0 ]'
echo "first run: ${first_seconds:-?} game seconds"

# A run that cannot end: a frame limit far too short stops it, with the reason.
run --autoplay 3 --frames 50
check "an unfinished run exits 1 naming where it stopped" '[ $rc -eq 1 ] && [[ $err == "autoplay: the run ended after 50 frames, on "* ]] && [ "$(field won)" = 0 ]'

exit $fail

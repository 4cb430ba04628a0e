#!/usr/bin/env bash
# The result screen and the stamina window played through the real input stream: the plain
# reward, the doubled one with a video that completes and one that fails, and the stamina
# window's first-time offer, then its regular mode on the same save.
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

# The buttons answer only once the entry has levelled up; the exit then leaves for the next
# board under the curtain.
run plain --level 3 --dev-open success <<'S'
until Layers/Success active 3
until //_ButtonLuck active 3
tap //_ButtonLuck
until //_ButtonClose active 8
tap //_ButtonClose
wait 0.6
tap Layers/Success/Default
expect Cash/Amount text "100"
wait 0.5
expect Layers/Success inactive
expect Layers/Loading active
S
check "the day's free spin (50), then Default pays 50 and leaves" '[ $rc -eq 0 ]'

# What a player cannot press, a script cannot: a tap during the entry, and a second tap once
# the reward is claimed, fail on their line.
run early --level 3 --dev-open success <<'S'
until Layers/Success active 3
tap Layers/Success/Default
S
check "no claim during the entry" \
  '[ $rc -eq 1 ] && grep -Eq "line 2: tap: .Layers/Success/Default. is (disabled|covered|off screen)" <<<"$out"'
run twice --level 3 --dev-open success <<'S'
until Layers/Success active 3
until //_ButtonLuck active 3
tap //_ButtonLuck
until //_ButtonClose active 8
tap //_ButtonClose
wait 0.6
tap Layers/Success/Default
tap Layers/Success/Default
S
check "no second claim during the exit" \
  '[ $rc -eq 1 ] && grep -q "line 8: tap: .Layers/Success/Default. is disabled" <<<"$out"'

double='until Layers/Success active 3
until //_ButtonLuck active 3
tap //_ButtonLuck
until //_ButtonClose active 8
tap //_ButtonClose
wait 0.6
tap Layers/Success/Double
wait 2.5
'
run double_ok --level 3 --dev-open success --ads succeed <<<"$double"$'expect Layers/Success inactive\ndump Cash/Amount\n'
check "Double with a completed video pays 50 times a zone's multiplier and leaves" \
  '[ $rc -eq 0 ] && grep -Eq "^Amount .*\"(150|200|300)\"$" <<<"$out"'
run double_fail --level 3 --dev-open success --ads fail <<<"$double"$'expect Layers/Success active\nexpect Layers/Success/Default interactable\nexpect Cash/Amount text "50"\ntap Layers/Success/Default\nexpect Cash/Amount text "100"\n'
check "Double with a failed video pays nothing and lets the player choose again" '[ $rc -eq 0 ]'

# Stamina: the first-time free offer on a new save ends the first-time mode for good.
save=$work/save
run first --data-dir "$save" --dev-open ph <<'S'
until Layers/PH active 3
expect Layers/PH/First active
expect Layers/PH/Default inactive
tap Layers/PH/First/BtnFree
expect Layers/PH inactive
expect PH/Amount text "7"
S
check "first-time mode: free +2 starts the level" '[ $rc -eq 0 ] && grep -q "the blocked level starts now" <<<"$out"'
run regular --data-dir "$save" --dev-open ph <<'S'
until Layers/PH active 3
expect Layers/PH/First inactive
expect Layers/PH/Default active
tap Layers/PH/Default/BtnClose
expect Layers/PH inactive
S
check "regular mode: the close starts nothing" \
  '[ $rc -eq 0 ] && ! grep -q "the blocked level starts now" <<<"$out"'
run broke --data-dir "$save" --dev-open ph <<'S'
until Layers/PH active 3
tap Layers/PH/Default/BtnCash
S
check "regular mode: the cash play is shut below 500" \
  '[ $rc -eq 1 ] && grep -q "line 2: tap: .Layers/PH/Default/BtnCash. is disabled" <<<"$out"'

exit $fail

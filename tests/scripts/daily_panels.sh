#!/usr/bin/env bash
# The seven-day sign-in, the roulette and the card flop played as a player would, through the
# developer's test panel and the real input stream, with the wall clock moved a day at a time
# ("clock +86400"): nine days of sign-in and a clock set back by a day, two days of spins, and
# the flop's ordinary and all-cards openings; the save is read back afterwards.
set -u
build=${1:?build dir}
exe=$build/app/pondrix
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen TZ=UTC
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A stored value: the player record's field (record FIELD), its skins sorted with repeats kept (skins -:
# a skin listed twice shows twice), or a reward key (key NAME).
stored() {
  python3 - "$work/data/settings.sqlite3" "$@" <<'PY'
import json, sqlite3, sys
db, kind, name = sys.argv[1:4]
rows = dict(sqlite3.connect(db).execute("select * from settings").fetchall())
if kind == "skins":
    print(sorted(json.loads(rows["PondrixZorvane.Framework.Tools.PlayerData"])["skins"]))
elif kind == "record":
    print(json.loads(rows["PondrixZorvane.Framework.Tools.PlayerData"]).get(name, ""))
else:
    value = rows.get(name, "")
    print(int(value) if isinstance(value, float) and value.is_integer() and value < 1e6 else value)
PY
}
expect_eq() {  # expect_eq WHAT GOT WANT
  if [ "$2" == "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: got '$2', want '$3'"; fail=1; fi
}
play() {  # play NAME < script: a fresh save, the test panel open
  rm -rf "$work/data"
  cat >"$work/$1.txt"
  out=$("$exe" --headless --data-dir "$work/data" --dev-open panels --script "$work/$1.txt" 2>&1)
  if [ $? -eq 0 ] && grep -q "^script: ok" <<<"$out"; then
    echo "ok: $1 played"
  else
    echo "FAIL: $1"
    grep -v ALSA <<<"$out" | tail -n 5
    fail=1
  fi
}

# Sign-in: a claim a day for nine days (days 3 and 6 are skins, the eighth and ninth repeat the
# seventh's 800), a second opening on the ninth day, then the clock a day back: nothing to claim.
{
  echo "until //OpenDay7 active 3"
  for day in 1 2 3 4 5 6 7 8 9; do
    echo "tap //OpenDay7"
    echo "until //_ButtonGet active 3"
    echo "expect //_ButtonClose inactive"
    echo "tap //_ButtonGet"
    echo "wait 1.5"
    echo "tap //_ButtonTomorrow"
    echo "expect //Day7 inactive"
    [ $day -lt 9 ] && echo "clock +86400"
  done
  echo "tap //OpenDay7"
  echo "expect //_ButtonGet inactive"
  echo "tap //_ButtonTomorrow"
  echo "clock -86400"
  echo "tap //OpenDay7"
  echo "expect //_ButtonGet inactive"
  echo "expect //_ButtonDouble inactive"
  echo "tap //_ButtonTomorrow"
  echo 'expect Cash/Amount text "3400"'
} | play sign_in
expect_eq "nine days counted" "$(stored key loginDays)" 9
expect_eq "currency of nine days" "$(stored record default_currency)" 3400
expect_eq "skins of days 3 and 6" "$(stored skins -)" "[0, 4, 9]"

# Roulette: the free spin and seven by video on each of two days; prizes 50..500 and skins 13
# and 16 each once a day.
{
  echo "until //OpenRoulette active 3"
  for day in 1 2; do
    echo "tap //OpenRoulette"
    echo "until //_ButtonLuck active 3"
    echo "expect //_ButtonClose inactive"
    echo "tap //_ButtonLuck"
    echo "until //_ButtonClose active 8"
    for spin in 2 3 4 5 6 7 8; do
      echo "tap //_ButtonVideo"
      echo "until //_ButtonVideo inactive 3"
      if [ $spin -lt 8 ]; then echo "until //_ButtonClose active 8"; else echo "until //_ButtonTomorrow active 8"; fi
    done
    echo "expect //_ButtonVideo inactive"
    echo "tap //_ButtonTomorrow"
    echo "expect //Roulette inactive"
    echo "wait 1.5"
    echo "clock +86400"
  done
} | play roulette
expect_eq "two days of currency prizes" "$(stored record default_currency)" 2460
expect_eq "the wheel's skins, each once after two days" "$(stored skins -)" "[0, 13, 16]"
expect_eq "every sector won on the second day" \
  "$(for i in 0 1 2 3 4 5 6 7; do stored key rouLuck$i; done | tr -d '\n')" 11111111

# Card flop: two free flips, the third by video, Next; then the third opening is the all-cards
# variant, whose Next opens the last card and closes it.
play flop <<'S'
until //OpenFlop active 3
tap //OpenFlop
until //Flop active 2
tap //Card2
tap //Card0
wait 1.5
expect //ButtonNext active
tap //Card1
wait 3
tap //ButtonNext
expect //Flop inactive
wait 1.5
S
total=$(stored record default_currency)
if [ "${total:-0}" -ge 20 ] 2>/dev/null; then echo "ok: three flips paid $total"; else echo "FAIL: flop paid '$total'"; fail=1; fi

play flop_all <<'S'
until //OpenFlop active 3
tap //OpenFlop
tap //Card0
tap //Card1
wait 1.5
tap //ButtonNext
tap //OpenFlop
tap //Card0
tap //Card1
wait 1.5
tap //ButtonNext
tap //OpenFlop
until //FlopAll active 2
tap //Card0
tap //Card1
wait 0.5
expect //Card2 inactive
tap //ButtonNext
wait 3
expect //FlopAll inactive
S
exit $fail

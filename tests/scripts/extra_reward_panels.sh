#!/usr/bin/env bash
# The reward boxes, the online reward, the quick click, the skin offer, the share panel, the tip
# and the about panel, each opened as a designer would (the developer's test panel, reached from
# the level door or opened by --dev-open), claimed through the real input stream, and the save
# read back afterwards: headless, and the boxes and the about panel in the offscreen window too.
set -u
build=${1:?build dir}
exe=$build/app/pondrix
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A stored value: the player record's field (record FIELD) or a reward key (key NAME).
stored() {
  python3 - "$work/data/settings.sqlite3" "$@" <<'PY'
import json, sqlite3, sys
db, kind, name = sys.argv[1:4]
rows = dict(sqlite3.connect(db).execute("select * from settings").fetchall()) if db else {}
if kind == "record":
    print(json.loads(rows["PondrixZorvane.Framework.Tools.PlayerData"]).get(name, ""))
else:
    print(rows.get(name, ""))
PY
}

check() {  # check NAME OPEN SCRIPT [flags...]; a fresh save each time
  local name=$1 open=$2 script=$3
  shift 3
  rm -rf "$work/data"
  printf '%s\n' "$script" >"$work/script.txt"
  out=$("$exe" "$@" --data-dir "$work/data" --dev-open "$open" --script "$work/script.txt" 2>&1)
  if [ $? -eq 0 ] && grep -q "^script: ok" <<<"$out"; then
    return 0
  fi
  echo "FAIL: $name"
  grep -v ALSA <<<"$out" | tail -n 5
  fail=1
  return 1
}
is() {  # is NAME ACTUAL EXPECTED
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1 (got '$2', want '$3')"; fail=1; fi
}

# Two free boxes from the test panel reached through the level door; Back comes back once the
# keys are spent and closes the panel; the currency is the two boxes' contents.
boxes='until Layers/Door active 3
tap Layers/Door/BtnPanels
until DevPanels active 2
tap DevPanels/Panel/OpenNewRewardBox
until NewRewardBox active 2
expect NewRewardBox/Panel/_ButtonBack inactive
tap NewRewardBox/Panel/ContentObject/Box2
tap NewRewardBox/Panel/ContentObject/Box6
expect NewRewardBox/Panel/ContentObject/Box0/Video active
until NewRewardBox/Panel/_ButtonBack active 5
wait 0.3
screenshot '"$work"'/boxes.png
tap NewRewardBox/Panel/_ButtonBack
expect NewRewardBox inactive
expect DevPanels active'
for mode in headless window; do
  flags=()
  [ $mode = headless ] && flags+=(--headless)
  if check "$mode: reward boxes" door "$boxes" "${flags[@]}"; then
    cash=$(stored record default_currency)
    # Any two of the designer's contents (50 ... 800).
    if [ "$cash" -ge 130 ] && [ "$cash" -le 1300 ]; then echo "ok: $mode: two free boxes paid $cash"; else
      echo "FAIL: $mode: two boxes paid '$cash'"; fail=1; fi
  fi
done

# The online reward: 10 a minute of game time, taken with Get; "onlygold" back to 0.
online='until GameOnline/_BUttonIcon active 3
wait 61
expect GameOnline/_BUttonIcon/_rewardText text "10"
tap GameOnline/_BUttonIcon
until GameOnline/_RewardDelog active 1
tap GameOnline/_RewardDelog/Panel/_ButtonGet
until GameOnline/_RewardDelog inactive 3
wait 0.2
expect Cash/Amount text "10"'
check "online reward" GameOnline "$online" --headless &&
  { is "online reward paid 10" "$(stored record default_currency)" 10; is "onlygold is 0 after Get" "$(stored key onlygold)" 0; }

# The quick click: six fast taps fill the bar, pay 200 and close it.
quick='until QuickClick active 3
tap QuickClick/Panel/_ButtonClick
tap QuickClick/Panel/_ButtonClick
tap QuickClick/Panel/_ButtonClick
tap QuickClick/Panel/_ButtonClick
tap QuickClick/Panel/_ButtonClick
tap QuickClick/Panel/_ButtonClick
expect QuickClick inactive
wait 1.5
expect Cash/Amount text "200"'
check "quick click" QuickClick "$quick" --headless &&
  is "quick click paid 200" "$(stored record default_currency)" 200

# The skin offer without a query slot: Back is offered; the video closes it.
offer='until UIEnterExtend active 3
expect UIEnterExtend/Panel/_ButtonBack active
expect UIEnterExtend/Panel/_Toggles inactive
tap UIEnterExtend/Panel/_ButtonVideo
until UIEnterExtend inactive 2'
check "skin offer" UIEnterExtend "$offer" --headless && echo "ok: skin offer closes on its video"

# The share panel: the share does nothing on desktop, Back closes it, the first opening is marked.
share='until CaptureScreens active 3
tap CaptureScreens/Panel/_ButtonVideo
wait 0.5
expect CaptureScreens active
tap CaptureScreens/Panel/_ButtonBack
expect CaptureScreens inactive'
check "share panel" CaptureScreens "$share" --headless &&
  is "share panel marks CaptureScreens" "$(stored key CaptureScreens)" 1

tip='until //TipsUI(Clone) active 3
wait 1.5
expect //TipsUI(Clone) active
until //TipsUI(Clone) inactive 0.7'
check "tip" TipsUI "$tip" --headless && echo "ok: a tip leaves after two seconds"

# Nine quick taps on the test panel's title open the about panel, which ignores its first second.
about='until DevPanels active 3
tap DevPanels/Panel/Ribbon
tap DevPanels/Panel/Ribbon
tap DevPanels/Panel/Ribbon
tap DevPanels/Panel/Ribbon
tap DevPanels/Panel/Ribbon
tap DevPanels/Panel/Ribbon
tap DevPanels/Panel/Ribbon
tap DevPanels/Panel/Ribbon
until //AboutCo(Clone) inactive 0.01
tap DevPanels/Panel/Ribbon
until //AboutCo(Clone) active 1
expect //_verText text "v1.2.3"
tap //AboutCo(Clone)
wait 0.3
expect //AboutCo(Clone) active
wait 1
tap //AboutCo(Clone)
until //AboutCo(Clone) inactive 0.5'
for mode in headless window; do
  flags=()
  [ $mode = headless ] && flags+=(--headless)
  check "$mode: about panel" panels "$about" "${flags[@]}" && echo "ok: $mode: about panel"
done
exit $fail

#!/usr/bin/env bash
# The skin store played through the real input stream, opened by the developer's --dev-open
# until the main screen's button opens it: a preview, a buy with coins, the short-of-coins
# panel, a video unlock that completes and one that fails, using a skin, Escape for the panel
# and the store; then the record as the save holds it.
set -u
build=${1:?build dir}
exe=$build/app/pondrix
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen TZ=UTC
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
key=PondrixZorvane.Framework.Tools.PlayerData
grid=Layers/Store/Card/Pages/Player/Viewport/Content
panel=Layers/Store/unlock_layer

check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; echo "$out" | grep -v ALSA | tail -n 5; fail=1; fi; }
# seed DIR: a save with 350 coins and only the free skin.
seed() {
  mkdir -p "$1"
  sqlite3 "$1/settings.sqlite3" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;
    INSERT OR REPLACE INTO settings VALUES ('$key', '{\"level\":0,\"used_skin\":0,\"skins\":[0],\"default_currency\":350,\"ph\":5,\"show_ph\":false}');"
}
record() { sqlite3 "$1/settings.sqlite3" "SELECT value FROM settings WHERE key = '$key'"; }
run() {  # run DIR [flags...] < script
  local dir=$1
  shift
  cat >"$work/script.txt"
  out=$("$exe" --headless --data-dir "$dir" --dev-open store "$@" --script "$work/script.txt" 2>&1)
  rc=$?
}

seed "$work/buy"
run "$work/buy" --ads succeed <<S
until Layers/Store inactive 3
until Layers/Store active 3
expect $grid/2/Star/Text text "300"
expect $grid/4/Video/Text text "X 1"
expect $grid/1/Progress/Progress text "0/5"
tap $grid/2
expect $panel active
expect $panel/Panel/CashTips active
expect $panel/Panel/CashTips/uiCion inactive
expect $panel/Panel/CashTips/BtnStar/star_need text "300"
tap $panel/Panel/CashTips/BtnStar
expect $panel inactive
expect $grid/2/back active
expect $grid/0/back inactive
expect Cash/Amount text "50"
tap $grid/5
expect $panel/Panel/CashTips/uiCion active
key escape
expect $panel inactive
tap $grid/1
expect $panel/Panel/LevelTips active
key escape
tap $grid/4
expect $panel/Panel/VideoTips active
tap $panel/Panel/VideoTips/BtnVideo
until $panel inactive 5
expect $grid/4/back active
tap $grid/0
expect $grid/0/back active
expect $grid/4/back inactive
key escape
expect Layers/Store inactive
S
check "a buy, a video unlock and a skin put back in use" '[ $rc -eq 0 ] && grep -q "^script: ok" <<<"$out"'
saved=$(record "$work/buy")
check "the save holds the bought and the watched skin, the free one in use and 50 coins" \
  'grep -q "\"used_skin\":0" <<<"$saved" && grep -q "\"skins\":\[0,2,4\]" <<<"$saved" && grep -q "\"default_currency\":50" <<<"$saved"'

seed "$work/fail"
run "$work/fail" --ads fail <<S
until Layers/Store inactive 3
until Layers/Store active 3
tap $grid/4
tap $panel/Panel/VideoTips/BtnVideo
wait 3
expect $panel active
expect $grid/4/Fog active
S
check "a video that fails leaves the panel open" '[ $rc -eq 0 ] && grep -q "^script: ok" <<<"$out"'
saved=$(record "$work/fail")
check "and unlocks nothing" 'grep -q "\"skins\":\[0\]" <<<"$saved" && grep -q "\"used_skin\":0" <<<"$saved"'
exit $fail

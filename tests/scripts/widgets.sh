#!/usr/bin/env bash
# The settings panel and the reward dialog played through the real input stream, opened by the
# developer's --dev-open until the main screen has their buttons: headless and in the offscreen
# window.
set -u
build=${1:?build dir}
exe=$build/app/pondrix
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

check() {  # check NAME PANEL SCRIPT [flags...]
  local name=$1 panel=$2 script=$3
  shift 3
  printf '%s\n' "$script" >"$work/script.txt"
  out=$("$exe" "$@" --dev-open "$panel" --script "$work/script.txt" 2>&1)
  if [ $? -eq 0 ] && grep -q "^script: ok" <<<"$out"; then
    echo "ok: $name"
  else
    echo "FAIL: $name"
    grep -v ALSA <<<"$out" | tail -n 5
    fail=1
  fi
}

settings='until Layers/SetLayer active 3
wait 0.6
screenshot '"$work"'/settings.png
tap Layers/SetLayer/Panel/Vibrate
tap Layers/SetLayer/Panel/Music
tap Layers/SetLayer/Panel/BtnClose
wait 0.5
expect Layers/SetLayer inactive'

reward='until FullScreenGet(Clone) active 3
expect FullScreenGet(Clone)/Panel/Count text "x100"
expect Cash/Amount text "0"
wait 0.6
tap FullScreenGet(Clone)/Panel/BtnClose
wait 1
screenshot '"$work"'/mid_flight.png
until //Coin(Clone) inactive 20
expect Cash/Amount text "100"'

for mode in headless window; do
  flags=()
  [ $mode = headless ] && flags+=(--headless)
  check "$mode: the settings panel switches and closes by its buttons" settings "$settings" "${flags[@]}"
  check "$mode: a reward closed by hand flies its coins and pays once" reward "$reward" "${flags[@]}"
  [ $mode = window ] && { [ -s "$work/mid_flight.png" ] || { echo "FAIL: no mid-flight picture"; fail=1; }; }
done
exit $fail

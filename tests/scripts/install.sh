#!/usr/bin/env bash
# An installed game: `cmake --install` into a prefix, the prefix moved elsewhere, and the game
# and the level tool run from there with nothing pointing back at the source or build tree.
# --assets points the game at another asset folder; a damaged one is a clear error.
set -u
build=${1:?build dir}
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$(cmake --install "$build" --prefix "$work/first" 2>&1); rc=$?
check "cmake --install exits 0" '[ $rc -eq 0 ]'
[ $rc -eq 0 ] || echo "$out"
check "the assets are installed as files" \
  '[ -f "$work/first/share/pondrix/assets/Pondrix/Cfg/Level/Level0.json" ] &&
   [ ! -L "$work/first/share/pondrix/assets" ]'
mv "$work/first" "$work/moved"
prefix=$work/moved
exe=$prefix/bin/pondrix
check "the game and the level tool are installed" '[ -x "$exe" ] && [ -x "$prefix/bin/pondrix-levels" ]'

# Run from an unrelated folder, so the working folder cannot stand in for the assets.
cd "$work" || exit 1
data=$(mktemp -d -p "$work")
out=$("$exe" --headless --frames 30 --data-dir "$data" 2>&1); rc=$?
check "the moved game runs headless" '[ $rc -eq 0 ] && grep -qx "ran 30 frames" <<<"$out"'
check "it reads the moved assets" 'grep -q "asset registry: 195 levels loaded" <<<"$out"'
out=$("$exe" --headless --level 0 --moves up,left 2>&1); rc=$?
check "the moved game replays a level" \
  '[ $rc -eq 0 ] && [ "$(tail -n 1 <<<"$out")" = "result: won moves=1 budget=1" ]'
out=$("$prefix/bin/pondrix-levels" solve 0 2>&1); rc=$?
check "the moved level tool finds the levels" '[ $rc -eq 0 ] && grep -q "^1 move" <<<"$out"'

# --assets: a good copy is used, a damaged one stops the game with the file and the reason.
cp -r "$prefix/share/pondrix/assets" "$work/copy"
out=$("$exe" --headless --frames 5 --data-dir "$data" --assets "$work/copy" 2>&1); rc=$?
check "--assets runs from a copy" '[ $rc -eq 0 ] && grep -qx "ran 5 frames" <<<"$out"'
rm "$work/copy/design/plan_manager.json"
out=$("$exe" --headless --frames 5 --data-dir "$data" --assets "$work/copy" 2>&1); rc=$?
check "a damaged --assets folder is refused" '[ $rc -eq 1 ]'
check "the refusal names the missing file" 'grep -q "$work/copy/design/plan_manager.json" <<<"$out"'
out=$("$exe" --headless --frames 5 --assets "$work/nowhere" 2>&1); rc=$?
check "a missing --assets folder is refused" '[ $rc -eq 1 ] && grep -q "$work/nowhere" <<<"$out"'
# Without --assets the game reads the prefix's own assets, not some compiled-in folder: damage
# them and the game says so, naming the file under the prefix.
rm "$prefix/share/pondrix/assets/design/plan_manager.json"
out=$("$exe" --headless --frames 5 --data-dir "$data" 2>&1); rc=$?
check "the default assets are the prefix's" \
  '[ $rc -eq 1 ] && grep -q "$prefix/share/pondrix/assets/design/plan_manager.json" <<<"$out"'
"$exe" --headless --assets >/dev/null 2>&1; rc=$?
check "--assets without a folder is a usage error" '[ $rc -eq 2 ]'
exit $fail

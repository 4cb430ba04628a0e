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

"$exe" --help >/dev/null 2>&1; rc=$?
check "--help exits 0" '[ $rc -eq 0 ]'
for bad in "--frames" "--frames -3" "--frames 12x" "--bogus" "--data-dir"; do
  # shellcheck disable=SC2086
  "$exe" --headless $bad >/dev/null 2>&1; rc=$?
  check "'$bad' is refused" '[ $rc -eq 2 ]'
done
exit $fail

#!/usr/bin/env bash
# pondrix-caps-server and pondrix --caps-url together: the game reads the caps and the switch
# from the designers' server on 127.0.0.1, and carries on without it.
set -u
build=${1:?build dir}
server=$build/tools/pondrix-caps-server/pondrix-caps-server
exe=$build/app/pondrix
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
"$server" --port 0 --body "0-1-2-3" >"$work/server" 2>&1 &
pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\) .*|\1|p' "$work/server")
  [ -n "$port" ] && break
  sleep 0.05
done
check "the server says where it listens" '[ -n "$port" ]'

# Headless frames run as fast as the machine allows (tens of thousands a second), and the answer
# comes on the client's thread after it has opened libcurl: enough frames to outlast that by far
# on a loaded machine.
out=$("$exe" --headless --frames 50000 --data-dir "$work/data" \
  --caps-url "http://127.0.0.1:$port/Byte/class/" 2>&1); rc=$?
check "the game runs with the server" '[ $rc -eq 0 ]'
check "the caps arrive" 'grep -qx "Web=0-1-2-3" <<<"$out"'
check "the switch arrives" 'grep -qx "是否开启True" <<<"$out"'
check "the server saw the caps path" \
  'grep -q "GET /Byte/class/pondrix/OpenInfo.php -> 200 0-1-2-3" "$work/server"'
check "the server saw the switch path" 'grep -q "GET /googleCo/OpenInfo.php -> 200 1" "$work/server"'

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=
out=$("$exe" --headless --frames 600 --data-dir "$work/data" \
  --caps-url "http://127.0.0.1:$port/Byte/class/" 2>&1); rc=$?
check "without the server the game still runs" '[ $rc -eq 0 ] && grep -qx "ran 600 frames" <<<"$out"'
check "and says the request failed" 'grep -q "^ 连接错误：" <<<"$out"'

"$exe" --headless --caps-url ftp://x >/dev/null 2>&1; rc=$?
check "a --caps-url that is not http is refused" '[ $rc -eq 2 ]'
"$server" --port nope >/dev/null 2>&1; rc=$?
check "a bad --port is refused" '[ $rc -eq 2 ]'
exit $fail

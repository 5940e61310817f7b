#!/usr/bin/env bash
# The demo with DEMO_PORT, without its own test server: a port out of its bounds is refused as
# the setting it is; the summary judges only what the game showed, the frames drawn. Against a port where nothing listens the login fails at once, the
# front-end stand-in names the cause and the run fails; against a working server the run passes
# and says nothing of the login, the arena or the match, which only the demo's own server sees.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
source "${repo}/scripts/lib/test_server.sh"

# A port out of its bounds: refused before anything starts, naming the setting given, rather than
# a game started for no server at all.
for port in 65536 abc 0; do
  run_demo DEMO_PORT="${port}"
  expect_status 2
  expect "run-demo: DEMO_PORT is a TCP port from 1 to 65535, not \"${port}\""
  grep -q "^== gamehost" <<< "${output}" && fail "DEMO_PORT=${port}: the game was started"
done

# Port 1 on loopback: nothing listens there, so the connection is refused.
run_demo DEMO_PORT=1
expect_status 1
expect "frames drawn:  0"
expect "game log:      ${folder}/arena.log.demo"
expect "result:        the game drew no frame against 127.0.0.1 port 1"
expect "ostrel.dll: nothing took the connection at 127.0.0.1 port 1 (refused or unreachable): is the server running?"
# The front end names the game's log where the run keeps it, not in the folder the game played in.
expect "ostrel.dll: the game's log: ${folder}/arena.log.demo"
grep -q "^ostrel\.dll: game 1: the game library returned to the front end (result 1 or 3) after [0-9.]* s, 0 frames shown$" <<< "${output}" ||
  fail "no line from the front-end stand-in"
grep -q "^logged in:\|^in the arena:\|^hits taken:" <<< "${output}" &&
  fail "the summary judged the login or the match without the test server"
[ -e "${folder}/arena.log.demo" ] || fail "no arena.log.demo"

# A server of its own, in another folder, plays the demo's match.
mkdir "${folder}/server"
cd "${folder}/server"
start_test_server "${build}/bin" "${repo}/data/demo/depot.txt" || fail "the test server did not start"
run_demo DEMO_PORT="${port}"
kill "${server_pid}" 2>/dev/null
wait "${server_pid}" 2>/dev/null
expect_status 0
expect "result:        the game drew frames against 127.0.0.1 port ${port} (the match is judged only with the test server)"
grep -q "^frames drawn:  [1-9][0-9]*$" <<< "${output}" || fail "no frames drawn"
grep -q "^logged in:\|^in the arena:\|^hits taken:" <<< "${output}" &&
  fail "the summary judged the login or the match without the test server"
echo "ok"

#!/usr/bin/env bash
# The front-end stand-in after a game that showed no frame: it says that the login or the world's
# start failed, where the game's log and statistics are, and names the cause: a server name that
# does not resolve, a connection nobody took, a server that never answers the login, a pack that
# is not there. A wrong setting exits non-zero; OSTREL_GAMES=0 says that no game is asked for.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
source "${repo}/scripts/lib/test_server.sh"
bin="${build}/bin"

cd "${folder}"
for file in depot.r3x depot.amp Equip.r3x Design.r3x game.r3x load.bmp cursor.bmp; do
  ln -s "${build}/demo/${file}" "${file}"
done
printf 'login off\n' > silent.txt

# Runs the game headless with the login block's settings (NAME=value ... after the defaults),
# keeping what it printed in `output` and its exit status in `status`.
run_game() {
  rm -f arena.log barf.txt
  output="$(env OSTREL_SERVER=127.0.0.1 OSTREL_PORT=1 OSTREL_PACK=depot.r3x \
    OSTREL_WORLD=depotpc.wld OSTREL_LOGIN=pilot ARENA_INPUT_SCRIPT= "$@" \
    timeout 60 "${bin}/gamehost" 2>&1)"
  status=$?
}
# The game's end as every failed login or world shows it.
expect_failed_game() {
  expect_status 0
  expect "ostrel.dll: the login or the world's start failed"
  expect "ostrel.dll: the game's log: ${folder}/arena.log"
  expect "ostrel.dll: the game's statistics: ${folder}/barf.txt"
}
stop_server() {
  kill "${server_pid}" 2>/dev/null
  wait "${server_pid}" 2>/dev/null
}

run_game OSTREL_SERVER=nosuch.invalid
expect_failed_game
expect "ostrel.dll: the server's name OSTREL_SERVER \"nosuch.invalid\" does not resolve to an address"

# Port 1 on loopback: nothing listens there.
run_game
expect_failed_game
expect "ostrel.dll:   the connection sent 0 bytes and received 0"
expect "ostrel.dll: nothing took the connection at 127.0.0.1 port 1 (refused or unreachable): is the server running?"

start_test_server "${bin}" silent.txt || fail "the test server did not start"
run_game OSTREL_PORT="${port}"
stop_server
expect_failed_game
expect "ostrel.dll: the server at 127.0.0.1 port ${port} took the connection but never answered the login"

start_test_server "${bin}" /dev/null || fail "the test server did not start"
run_game OSTREL_PORT="${port}" OSTREL_PACK=lost.r3x
stop_server
expect_failed_game
expect "ostrel.dll: the server answered the login; the world \"depotpc.wld\" of the pack \"lost.r3x\" did not start"
expect "ostrel.dll: \"lost.r3x\" is not in the working folder"
expect "ostrel.dll: \"lost.amp\" is not in the working folder"

run_game OSTREL_GAMES=0
expect_status 0
expect "ostrel.dll: OSTREL_GAMES is 0: no game is asked for, the host quits"

run_game OSTREL_PORT=99999
expect_status 2
expect "ostrel.dll: OSTREL_PORT \"99999\" is not a port number (1-65535)."
expect "ostrel.dll: no game is asked for: the settings above are wrong"
echo "ok"

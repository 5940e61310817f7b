#!/usr/bin/env bash
# The front-end stand-in after a game: a login that failed is told from a world that did not
# start, and the cause is named: a server name that does not resolve, a connection nobody took, a
# server that never answered the login, one that sent garbage until the login's wait ran out; a
# pack that is not there, a world pack or a height map cut short; a loading picture missing or
# cut short, which stops the game silently before its first frame. After a game that played, a
# design screen's pack that is missing and a cockpit's pack that is damaged are named. A wrong
# setting exits non-zero; OSTREL_GAMES=0 says that no game is asked for.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
source "${repo}/scripts/lib/test_server.sh"
bin="${build}/bin"

# A working folder of the demo's data, linked to the build's: make_folder NAME.
make_folder() {
  mkdir -p "${folder}/$1"
  for file in depot.r3x depot.amp Equip.r3x Design.r3x game.r3x load.bmp cursor.bmp; do
    ln -s "${build}/demo/${file}" "${folder}/$1/${file}"
  done
}
make_folder game
cd "${folder}/game"
printf 'login off\n' > silent.txt
printf 'login off\nat 0 tcp raw bytes:ffffffff00112233445566778899aabbccddeeff\n' > garbage.txt
printf 'at 0 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_QUIT\n' > quit.txt
: > empty.txt

# The game's command, headless, with the login block's settings (NAME=value ... after the
# defaults); five minutes stop a game that hangs (a login that is never answered waits out the
# game's own time of some fifteen seconds).
game() {
  env OSTREL_SERVER=127.0.0.1 OSTREL_PORT=1 OSTREL_PACK=depot.r3x OSTREL_WORLD=depotpc.wld \
    OSTREL_LOGIN=pilot ARENA_INPUT_SCRIPT= "$@" timeout 1100 "${bin}/gamehost" 2>&1
}
# Runs the game in the working folder, keeping what it printed in `output` and its exit status in
# `status`.
run_game() {
  rm -f arena.log barf.txt
  output="$(game "$@")"
  status=$?
}
# Runs the game against a test server of the script, in the working folder.
run_served_game() {
  local script="$1"
  shift
  start_test_server "${bin}" "${script}" || fail "the test server did not start"
  run_game OSTREL_PORT="${port}" "$@"
  kill "${server_pid}" 2>/dev/null
  wait "${server_pid}" 2>/dev/null
}
# The game's end as every failed login or world shows it: $1 is "the login failed" or "the login
# succeeded; ...".
expect_failed_game() {
  expect_status 0
  expect "ostrel.dll: $1"
  expect "ostrel.dll: the game's log: ${PWD}/arena.log"
  expect "ostrel.dll: the game's statistics: ${PWD}/barf.txt"
}
world_failed="the login succeeded; the world \"depotpc.wld\" of the pack \"depot.r3x\" did not start"

run_game OSTREL_SERVER=nosuch.invalid
expect_failed_game "the login failed"
expect "ostrel.dll: the server's name OSTREL_SERVER \"nosuch.invalid\" does not resolve to an address (the game takes IPv4 addresses and names, not IPv6)"

# Port 1 on loopback: nothing listens there.
run_game
expect_failed_game "the login failed"
expect "ostrel.dll:   the connection sent 0 bytes and received 0"
expect "ostrel.dll: nothing took the connection at 127.0.0.1 port 1 (refused or unreachable): is the server running?"

# A server that never answers and one that sends garbage: each login waits out its time, so the
# two games run side by side.
make_folder garbage
(cd "${folder}/garbage" && start_test_server "${bin}" "${folder}/game/garbage.txt" &&
  game OSTREL_PORT="${port}" > game.out; kill "${server_pid}" 2>/dev/null) &
garbage_pid=$!
run_served_game silent.txt
expect_failed_game "the login failed"
expect "ostrel.dll: the server at 127.0.0.1 port ${port} took the connection but never answered the login"
wait "${garbage_pid}"
cd "${folder}/garbage"
output="$(cat game.out)"
status=0
expect_failed_game "the login failed"
grep -q "^ostrel\.dll: the server at 127\.0\.0\.1 port [0-9]* sent 20 bytes, but no login answer the game takes" <<< "${output}" ||
  fail "the garbage server's answer was not named"
grep -q "answered the login\|did not start" <<< "${output}" && fail "a garbage server answered the login"
cd "${folder}/game"

# A pack that is not there.
run_served_game empty.txt OSTREL_PACK=lost.r3x
expect_failed_game "the login succeeded; the world \"depotpc.wld\" of the pack \"lost.r3x\" did not start"
expect "ostrel.dll: ${PWD}/lost.r3x is missing"
expect "ostrel.dll: ${PWD}/lost.amp is missing"

# A world the pack does not hold: the setting is named, not the pack blamed.
run_served_game quit.txt OSTREL_WORLD=nosuch.wld
expect_failed_game "the login succeeded; the world \"nosuch.wld\" of the pack \"depot.r3x\" did not start"
expect "ostrel.dll: ${PWD}/depot.r3x holds no world nosuch.wld"
expect "ostrel.dll: OSTREL_WORLD \"nosuch.wld\" names no world of the pack OSTREL_PACK \"depot.r3x\": name one the pack holds"
grep -q "is damaged" <<< "${output}" && fail "the pack was called damaged for a world it does not hold"

# The world pack, then the height map, cut short.
for file in depot.r3x depot.amp; do
  rm "${file}"
  head -c 2000 "${build}/demo/${file}" > "${file}"
  run_served_game quit.txt
  expect_failed_game "${world_failed}"
  grep -q "^ostrel\.dll: ${PWD}/${file} is damaged: " <<< "${output}" || fail "the cut ${file} was not named"
  rm "${file}"
  ln -s "${build}/demo/${file}" "${file}"
done

# The loading picture missing, then cut short: the login succeeds, but the world's start stops
# before the first frame and the game says nothing of it. The file is named first, right after
# the game's line, and the server is not blamed.
for picture in "is missing" "is damaged: "; do
  rm load.bmp
  [ "${picture}" = "is missing" ] || head -c 100 "${build}/demo/load.bmp" > load.bmp
  run_served_game quit.txt
  expect_status 0
  named="$(sed -n '/^ostrel\.dll: game 1: .* 0 frames shown$/{n;p;q}' <<< "${output}")"
  [[ "${named}" == "ostrel.dll: ${PWD}/load.bmp ${picture}"* ]] ||
    fail "load.bmp (${picture}) was not named first: ${named}"
  expect "ostrel.dll: the game showed no frame: the login failed, or the world's start stopped at a file named above, which the game does not report"
  grep -q "^ostrel\.dll: the server at 127\.0\.0\.1 port [0-9]* answered with [0-9]* bytes; the file named above, which the world's start reads before the first frame, is the likely cause$" <<< "${output}" ||
    fail "the file was not named as the cause"
  grep -q "not a game server" <<< "${output}" && fail "the server was blamed for load.bmp (${picture})"
  rm -f load.bmp
  ln -s "${build}/demo/load.bmp" load.bmp
done

# The design screen's pack missing, then the cockpit's damaged: the game plays, and says nothing.
rm Design.r3x
run_served_game quit.txt
expect "ostrel.dll: \"Design.r3x\" could not be read (the design screen is not shown, and the game stays on the loading picture): ${PWD}/Design.r3x is missing"
ln -s "${build}/demo/Design.r3x" Design.r3x
rm game.r3x
head -c 3000 "${build}/demo/game.r3x" > game.r3x
run_served_game quit.txt
grep -q "^ostrel\.dll: \"game\.r3x\" could not be read (the cockpit is not drawn): ${PWD}/game\.r3x is damaged: " <<< "${output}" ||
  fail "the damaged game.r3x was not named"
grep -q "login failed\|did not start" <<< "${output}" && fail "a game that played was called failed"

run_game OSTREL_GAMES=0
expect_status 0
expect "ostrel.dll: OSTREL_GAMES is 0: no game is asked for, the host quits"

run_game OSTREL_PORT=99999
expect_status 2
expect "ostrel.dll: OSTREL_PORT \"99999\" is not a port number (1-65535)."
expect "ostrel.dll: no game is asked for: the settings above are wrong"
echo "ok"

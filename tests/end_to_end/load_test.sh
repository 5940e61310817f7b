#!/usr/bin/env bash
# The game under load, headless and paced at 60 Hz: the load server (tools/testserver/loadserver)
# creates the player's tank, and once its pilot has left the design screen (the input script's
# Escape, once the screen is open) drives 64 remote tanks at 30 states a second each, floods the
# game's datagram port with 20,000 garbage datagrams a second and sends a sync ping every 100 ms,
# for 20 s, then quits the game. The load server judges what holds however busy the machine is
# (--time-limits off): every ping answered, the own tank's states reported, everything framed
# correctly, and the game ending at the quit; here the game must exit with 0. How fast it kept up
# is a benchmark's figure, not this test's: the frames a second while the load ran (the frames
# whose times, ARENA_FRAME_TIMES, fall in the span the load server prints) and over the whole game
# are printed, and match_frame_bench's load match holds the frame rate's goal; a figure that cannot
# be printed fails the test. No limit of the clock bounds the game: the load is counted, not timed,
# and the load server bounds each of its waits for the game; the game must end soon after it.
#   load_test.sh SOURCE BUILD
set -uo pipefail
build="$(cd "$2" && pwd)"
bin="${build}/bin"
folder="$(mktemp -d)"
server_pid=""
game_pid=""
cleanup() {
  for pid in "${game_pid}" "${server_pid}"; do
    if [ -n "${pid}" ] && kill -0 "${pid}" 2>/dev/null; then
      kill "${pid}"
      wait "${pid}"
    fi
  done
  rm -rf "${folder}"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $1" >&2
  cat "${folder}/server.log" "${folder}/frontend.log" >&2
  exit 1
}

for file in arena.r3x arena.amp Equip.r3x Design.r3x load.bmp; do
  ln -s "${build}/demo/${file}" "${folder}/${file}"
done
cd "${folder}" || exit 1
# Escape leaves the design screen that the new tank opens, once it is open.
printf 'wait opened design_screen\n+0 char 27\nwait closed design_screen within 600 frames\n' > input.txt

"${bin}/loadserver" --time-limits off > server.log 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 100); do
  port="$(sed -n 's/^loadserver: listening on [0-9.]* tcp port \([0-9]*\) .*/\1/p' server.log)"
  [ -n "${port}" ] && break
  kill -0 "${server_pid}" 2>/dev/null || break
  sleep 0.1
done
[ -n "${port}" ] || fail "the load server did not start"

OSTREL_SERVER=127.0.0.1 OSTREL_PORT="${port}" OSTREL_PACK=arena.r3x OSTREL_WORLD=arenapc.wld \
  OSTREL_LOGIN="load pilot" OSTREL_GAMES=1 ARENA_INPUT_SCRIPT=input.txt \
  ARENA_FRAME_TIMES=frame_times.txt "${bin}/gamehost" 2> frontend.log &
game_pid=$!
server_status=0
wait "${server_pid}" || server_status=$?
server_pid=""
# The game closes the connection at the server's quit and ends in a moment; a game that plays on
# (the server gave up on it) is stopped ten minutes later.
for _ in $(seq 1 6000); do
  kill -0 "${game_pid}" 2>/dev/null || break
  sleep 0.1
done
ended="yes"
kill -0 "${game_pid}" 2>/dev/null && ended="" && kill "${game_pid}"
status=0
wait "${game_pid}" || status=$?
game_pid=""
cat server.log frontend.log

[ -n "${ended}" ] || fail "gamehost played on for ten minutes after the load server ended"
[ "${status}" -eq 0 ] || fail "gamehost exited with status ${status}"
[ "${server_status}" -eq 0 ] || fail "the load server found the game wanting"
# "ostrel.dll: game 1: ... after 22.08 s, 1318 frames shown"
line="$(grep '^ostrel\.dll: game 1: ' frontend.log)"
seconds="$(sed -n 's/.* after \([0-9.]*\) s, [0-9]* frames shown$/\1/p' <<< "${line}")"
frames="$(sed -n 's/.* s, \([0-9]*\) frames shown$/\1/p' <<< "${line}")"
[ -n "${seconds}" ] && [ -n "${frames}" ] || fail "the front end did not report the game"
# figure NAME AWK_ARGUMENTS...: prints the line of figures that awk makes, "NAME: ..."; the test
# fails when awk cannot make it.
figure() {
  local name="$1" line
  shift
  line="$(awk "$@")" && [[ "${line}" == "${name}: "[0-9]* ]] ||
    fail "the ${name} cannot be printed: ${line}"
  echo "${line}"
}
figure "frames a second over the whole game" -v f="${frames}" -v s="${seconds}" \
  'BEGIN { printf "frames a second over the whole game: %.1f (%d in %.2f s)\n", (s > 0 ? f / s : 0), f, s }'
# "load span: 123456 to 143460 ms on the steady clock"
span="$(sed -n 's/^load span: \([0-9]*\) to \([0-9]*\) ms .*/\1 \2/p' server.log)"
[ -n "${span}" ] || fail "the load server did not say when the load ran"
[ -s frame_times.txt ] || fail "the game kept no frame times"
read -r from to <<< "${span}"
figure "frames a second under load" -v from="${from}" -v to="${to}" '
  $1 >= from && $1 <= to { n++ }
  END {
    s = (to - from) / 1000
    printf "frames a second under load: %.1f (%d in %.2f s)\n", (s > 0 ? n / s : 0), n, s
  }' frame_times.txt
grep -q "^input script input.txt: " frontend.log && fail "the input script did not play to its end"
echo "ok"

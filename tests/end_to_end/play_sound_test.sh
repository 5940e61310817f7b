#!/usr/bin/env bash
# The mixer's output over a short match, checked for the engine, shot and explosion sounds: the test
# server plays the match for playing by hand (data/play/server.txt and one lap of data/play/lap.txt
# with only its laser shots, so that the only cannon is the player's: the lap counts from the
# pilot's leaving the design screen, never from the login) and ends it 1.5 s after the player's
# shot; the game runs headless with the SDL2 sound output on SDL's disk audio driver, which writes
# the mix to a file, and with an input script (play_sound_input.txt) that fits a cannon, drives, and
# fires once a second after the remote tank's laser shot came, its steps waiting for the game.
# soundcheck then finds where the sounds start in the mix, and each must be there in the order of
# what made it, judged in the mix's own time (the driver writes it at the pace a busy machine lets
# it):
# - the player's engine loop at its resting pitch (chassis 0: a quarter of 13000 Hz);
# - the remote tank's laser shot, then the player's cannon shot after it;
# - the player's shell exploding on the ground within a second of the shot: the game finds the
#   impact in the first frame past the shell's flight, so the bound is a second, a small margin and
#   the longest of the game's frames from a second before the shot reached the test server (its
#   time on the steady clock, which the game's frame times, ARENA_FRAME_TIMES, read too), so that a
#   game held up by a busy machine is judged by its own frames.
#   play_sound_test.sh SOURCE BUILD
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
bin="${build}/bin"
folder="${build}/tests/play_sound"
# How far (seconds) past a second after the shot the explosion may start, besides the game's
# longest frame then.
margin=0.3

fail() {
  echo "play_sound_test: $*" >&2
  exit 1
}

rm -rf "${folder}"
mkdir -p "${folder}"
for file in "${build}"/demo/*.r3x "${build}"/demo/*.amp "${build}"/demo/*.bmp; do
  ln -s "${file}" "${folder}/$(basename "${file}")"
done
cd "${folder}" || fail "no folder ${folder}"
{
  cat "${source_dir}/data/play/server.txt"
  grep -v '^at [0-9]* after MSG_DESIGN_MODE tank_fire [13] ' "${source_dir}/data/play/lap.txt"
  echo "at 1500 after MSG_TANK_FIRE tcp KIND_SESSION MSG_QUIT"
} > server.txt
# A shot that comes while the design screen is up is not heard: the laser must wait for the game to
# leave it, never for the clock.
grep -q '^at [0-9]* after MSG_DESIGN_MODE tank_fire 2 4 ' server.txt ||
  fail "the lap has no laser shot timed from the pilot's leaving the design screen (MSG_DESIGN_MODE)"

source "${source_dir}/scripts/lib/test_server.sh"
server_pid=""
trap 'kill ${server_pid} 2>/dev/null; wait ${server_pid} 2>/dev/null' EXIT
start_test_server "${bin}" server.txt || fail "the test server did not start"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ARENA_DISPLAY=sdl SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE=mix.raw ARENA_INPUT_SCRIPT="${here}/play_sound_input.txt" \
  ARENA_FRAME_TIMES=frame_times.txt \
  OSTREL_SERVER=127.0.0.1 OSTREL_PORT="${port}" OSTREL_PACK=arena.r3x OSTREL_WORLD=arenapc.wld \
  OSTREL_LOGIN=pilot OSTREL_GAMES=1 timeout 1200 "${bin}/gamehost" 2> frontend.log ||
  fail "gamehost failed: $(cat frontend.log)"
for _ in $(seq 1 50); do
  kill -0 "${server_pid}" 2>/dev/null || break
  sleep 0.1
done
[ -s mix.raw ] || fail "no mix written (SDL's disk audio driver did not open): $(cat frontend.log)"

grep -q "^ostrel\.dll: game 1: " frontend.log ||
  fail "the game did not return to the front end: $(cat frontend.log)"
grep -q '^ *[0-9]* udp 0x[0-9A-F]* MSG_TANK_FIRE ' server.log || fail "the player's cannon did not fire"

# Status 1 is a sound not found, which the checks below name.
found=0
"${bin}/soundcheck" mix.raw 22050 2 LOOPLTANK@3250 FIRELASER1 FIRESHRIKE SHELLGROUND \
  > sounds.txt || found=$?
[ "${found}" -le 1 ] || fail "soundcheck failed"
cat sounds.txt

# first_start NAME [AFTER]: the first start of NAME in the mix at or after AFTER seconds; nothing
# when there is none, "NAME: not found" among them.
first_start() {
  awk -v name="$1" -v after="${2:-0}" '
    $1 == name ":" {
      for (i = 2; i <= NF; ++i) if ($i ~ /^[0-9]+(\.[0-9]+)?$/ && $i + 0 >= after + 0) { print $i; exit }
    }' sounds.txt
}
[ -n "$(first_start LOOPLTANK@3250)" ] || fail "no engine loop at the resting pitch"
laser="$(first_start FIRELASER1@11025)"
[ -n "${laser}" ] || fail "no laser shot, though a remote tank fired its laser"
cannon="$(first_start FIRESHRIKE@11025)"
[ -n "${cannon}" ] || fail "no cannon shot, though the player fired"
awk -v laser="${laser}" -v cannon="${cannon}" 'BEGIN { exit !(cannon > laser) }' ||
  fail "the cannon shot at ${cannon} s comes before the laser shot at ${laser} s, which it waited for"
# The shot on the steady clock: the test server's time of it, from the connection's acceptance.
accepted="$(sed -n 's/^testserver: connection accepted at \([0-9]*\) ms of the steady clock$/\1/p' server.log)"
shot="$(sed -n 's/^ *\([0-9]*\) udp 0x[0-9A-F]* MSG_TANK_FIRE .*/\1/p' server.log | head -n 1)"
[ -n "${accepted}" ] || fail "the test server did not say when it accepted the connection"
longest="$(awk -v from=$((accepted + shot - 1000)) '
  $1 >= from && seen { gap = $1 - last; if (gap > longest) longest = gap }
  { last = $1; seen = 1 }
  END { printf "%.3f", longest / 1000 }' frame_times.txt)"
tolerance="$(awk -v margin="${margin}" -v longest="${longest}" 'BEGIN { printf "%.3f", margin + longest }')"
impact="$(first_start SHELLGROUND@11025 "${cannon}")"
awk -v cannon="${cannon}" -v impact="${impact:-none}" -v tolerance="${tolerance}" \
  'BEGIN { exit !(impact != "none" && impact <= cannon + 1 + tolerance) }' ||
  fail "no shell exploding on the ground within ${tolerance} s past a second of the player's shot at ${cannon} s (the game's longest frame then ${longest} s): ${impact:-none}"
echo "play_sound_test: the engine, the shots and the explosion are in the mix"

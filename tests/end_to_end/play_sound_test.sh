#!/usr/bin/env bash
# The mixer's output over a short match, checked for the engine, shot and explosion sounds: the
# test server plays the match for playing by hand (data/play/server.txt and one lap of
# data/play/lap.txt) and ends it 1.5 s after the player's shot; the game runs headless with the
# SDL2 sound output on SDL's disk audio driver, which writes the mix to a file in real time, and
# with an input script (play_sound_input.txt) that fits a cannon, drives and fires once, after the
# remote tanks' three shots, its steps waiting for the game. soundcheck then
# finds where the sounds start in the mix:
# - the player's engine loop at its resting pitch (chassis 0: a quarter of 13000 Hz);
# - a remote tank's laser shot where the lap has it (5.1 s after the system report) and the
#   player's cannon shot when its MSG_TANK_FIRE reached the server (the remote cannon's shot at
#   6.1 s is left out: the laser's shell, when it explodes near, drowns it);
# - the player's shell exploding on the ground within a second of the shot.
# The mix starts with the game's sound manager, before the login: its times are the server's,
# give or take the login's few milliseconds, stretched by the mix's length over the game's.
#   play_sound_test.sh SOURCE BUILD
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
bin="${build}/bin"
folder="${build}/tests/play_sound"
# How far (seconds) a sound may start from when it was due.
tolerance=0.3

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
  cat "${source_dir}/data/play/server.txt" "${source_dir}/data/play/lap.txt"
  echo "at 1500 after MSG_TANK_FIRE tcp KIND_SESSION MSG_QUIT"
} > server.txt

source "${source_dir}/scripts/lib/test_server.sh"
server_pid=""
trap 'kill ${server_pid} 2>/dev/null; wait ${server_pid} 2>/dev/null' EXIT
start_test_server "${bin}" server.txt || fail "the test server did not start"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ARENA_DISPLAY=sdl SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE=mix.raw ARENA_INPUT_SCRIPT="${here}/play_sound_input.txt" \
  OSTREL_SERVER=127.0.0.1 OSTREL_PORT="${port}" OSTREL_PACK=arena.r3x OSTREL_WORLD=arenapc.wld \
  OSTREL_LOGIN=pilot OSTREL_GAMES=1 timeout 60 "${bin}/gamehost" 2> frontend.log ||
  fail "gamehost failed: $(cat frontend.log)"
for _ in $(seq 1 50); do
  kill -0 "${server_pid}" 2>/dev/null || break
  sleep 0.1
done
[ -s mix.raw ] || fail "no mix written (SDL's disk audio driver did not open): $(cat frontend.log)"

game="$(sed -n 's/^ostrel\.dll: game 1: .* after \([0-9.]*\) s, .*/\1/p' frontend.log)"
[ -n "${game}" ] || fail "the game did not return to the front end: $(cat frontend.log)"
# The server's times in milliseconds: the system report, and the player's shot.
report="$(awk '$4 == "MSG_SYSTEM_INFO" { print $1; exit }' server.log)"
shot="$(awk '$2 == "udp" && $4 == "MSG_TANK_FIRE" { print $1; exit }' server.log)"
[ -n "${report}" ] || fail "the game sent no system report"
[ -n "${shot}" ] || fail "the player's cannon did not fire"

# Status 1 is a sound not found, which the checks below name.
found=0
"${bin}/soundcheck" mix.raw 22050 2 LOOPLTANK@3250 FIRELASER1 FIRESHRIKE SHELLGROUND \
  > sounds.txt || found=$?
[ "${found}" -le 1 ] || fail "soundcheck failed"
cat sounds.txt
mix="$(sed -n 's/^mix: \([0-9.]*\) s$/\1/p' sounds.txt)"

# starts_near NAME FROM TO: NAME starts in the mix between FROM and TO server seconds.
starts_near() {
  awk -v name="$1" -v from="$2" -v to="$3" -v scale="${mix}/${game}" -v tolerance="${tolerance}" '
    BEGIN { split(scale, parts, "/"); stretch = parts[1] / parts[2] }
    $1 == name ":" {
      for (i = 2; i <= NF; ++i) {
        if ($i >= from * stretch - tolerance && $i <= to * stretch + tolerance) found = 1
      }
    }
    END { exit found ? 0 : 1 }' sounds.txt
}
laser_shot="$(awk -v r="${report}" 'BEGIN { print (r + 5100) / 1000 }')"
player_shot="$(awk -v s="${shot}" 'BEGIN { print s / 1000 }')"
starts_near "LOOPLTANK@3250" 0 "${game}" || fail "no engine loop at the resting pitch"
starts_near "FIRELASER1@11025" "${laser_shot}" "${laser_shot}" ||
  fail "no laser shot at ${laser_shot} s, when a remote tank fired its laser"
starts_near "FIRESHRIKE@11025" "${player_shot}" "${player_shot}" ||
  fail "no cannon shot at ${player_shot} s, when the player fired"
impact_by="$(awk -v s="${player_shot}" 'BEGIN { print s + 1 }')"
starts_near "SHELLGROUND@11025" "${player_shot}" "${impact_by}" ||
  fail "no shell exploding on the ground within a second of the player's shot"
echo "play_sound_test: the engine, the shots and the explosion are in the mix"

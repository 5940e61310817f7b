#!/usr/bin/env bash
# Playing by hand refuses what would start a match nothing but Ctrl-C ends, or one crossed with
# another: a display setting it does not know is named with those it knows (status 2), and a copy
# started while another plays in the same play folder says so and stops (status 1), leaving the
# first one playing; each before anything is started.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

make_own_build build
play="${own_build}/play"
# A hang guard only: each refusal comes before anything starts.
output="$(ARENA_DISPLAY=SDL timeout 700 bash "${repo}/scripts/play.sh" "${own_build}" 2>&1)"
status=$?
expect_status 2
expect "play: ARENA_DISPLAY is sdl or headless, not \"SDL\""
[ ! -e "${play}/server.txt" ] || fail "the refused display started a match"

start_session env ARENA_DISPLAY=headless SDL_AUDIODRIVER=dummy ARENA_INPUT_SCRIPT= \
  bash "${repo}/scripts/play.sh" "${own_build}"
wait_in_session 180 gamehost
# What a second copy would change: the copies of the game's files, their list and the server's
# script (the first game writes its own files as it plays).
listing() {
  find "${play}" -mindepth 1 \( -name '*.r3x' -o -name '*.amp' -o -name load.bmp -o -name cursor.bmp \
    -o -name .game-data -o -name server.txt \) -printf '%P %y %s %T@ %l\n' | sort
}
before="$(listing)"
output="$(ARENA_DISPLAY=headless timeout 700 bash "${repo}/scripts/play.sh" "${own_build}" 2>&1)"
status=$?
expect_status 1
grep -qx "play: a game played by hand (scripts/play.sh, process [0-9]*) is using ${play}: this one stops and leaves it as it is" <<< "${output}" ||
  fail "the game played by hand that holds the folder was not named"
[ "$(listing)" = "${before}" ] || fail "the second copy changed the play folder: $(diff <(echo "${before}") <(listing))"
pgrep -s "${session}" -x gamehost > /dev/null || fail "the first game stopped"
interrupt_session
expect "play: interrupted: the game and the test server are stopped"
echo "ok"

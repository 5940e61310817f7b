#!/usr/bin/env bash
# A script killed outright once its game plays (KILL to the script alone, as the out-of-memory
# killer sends it): playing by hand (also while its test server loads) and the window's check (in
# a build folder of the test's own, so that the play folder is the test's) leave nothing running
# and no folder of their own, their logs kept where a finished run keeps them; the demo's game
# plays on, and its next run names the programs that hold the folder, then, once they have ended,
# the files of the killed run it moves into the folder.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
export TMPDIR="${folder}/tmp"
mkdir -p "${TMPDIR}"
tmp_left() {
  [ -z "$(ls -A "${TMPDIR}")" ] || fail "the killed script left its folder: $(ls -A "${TMPDIR}")"
}

make_own_build played
start_session env ARENA_DISPLAY=headless SDL_AUDIODRIVER=dummy ARENA_INPUT_SCRIPT= \
  bash "${repo}/scripts/play.sh" "${own_build}"
wait_in_session 660 gamehost
kill_session
expect "play: killed: the game and the test server are stopped"
expect "play: the test server's log is kept as ${own_build}/play/server.log"
tmp_left

# Killed while its test server loads the match (a stand-in that never listens): the server is
# stopped too.
make_own_build loading
rm "${own_build}/bin"
mkdir "${own_build}/bin"
ln -s "${build}"/bin/* "${own_build}/bin/"
rm "${own_build}/bin/testserver"
printf '#!/bin/sh\nwhile :; do sleep 1; done\n' > "${own_build}/bin/testserver"
chmod +x "${own_build}/bin/testserver"
start_session env ARENA_DISPLAY=headless SDL_AUDIODRIVER=dummy ARENA_INPUT_SCRIPT= \
  bash "${repo}/scripts/play.sh" "${own_build}"
wait_for_process 660 "test server" -s "${session}" -f "${own_build}/bin/testserver"
kill_session
expect "play: killed: the game and the test server are stopped"
tmp_left

# The window's check needs a virtual display and its tools.
if command -v Xvfb xdotool import > /dev/null && /usr/bin/python3 -c "import Xlib" 2> /dev/null; then
  make_own_build window
  # The display, play.sh and so the game run in sessions of their own: found by what they run,
  # and each must be gone once the check's guard has ended.
  start_held_window_check
  started="$(pgrep -P "${session}"; pgrep -f "${own_build}/")"
  kill_session
  expect "check-window: killed: the game, the test server and the display are stopped"
  left="$(for pid in ${started}; do ps -o pid=,args= -p "${pid}"; done)"
  [ -z "${left}" ] || fail "still running once the killed check's guard had ended: ${left}"
  [ -f "${own_build}/check-window.log" ] || fail "play.sh's output is not kept as ${own_build}/check-window.log"
  tmp_left
  # Killed as it makes its play folder (a stand-in of mkdir holds it), before it has started
  # anything: its guard says that it was killed, and no more, and leaves nothing.
  mkdir -p "${folder}/making-play"
  stand_in_held "${folder}/making-play" mkdir "'-p -- '*/play"
  rm -rf "${own_build}/play"
  start_held "${folder}/making-play" "check-window.sh ended before it made its play folder" \
    bash "${repo}/scripts/check-window.sh" "${own_build}"
  kill -KILL "${session}"
  : > "${folder}/making-play/go"
  wait_session_end "its KILL as it made its play folder"
  expect "check-window: killed"
  ! grep -q "the game, the test server and the display are stopped" <<< "${output}" ||
    fail "the check killed before it started anything said it stopped them: ${output}"
  tmp_left
else
  echo "the window's check is left out: Xvfb, xdotool, import or python3's Xlib is missing"
fi

# The demo, in a match that does not end by itself: its game plays on after the KILL.
start_session env "${endless[@]}" bash "${repo}/scripts/run-demo.sh" \
  "${build}" "${folder}"
wait_in_session 600 gamehost
killed_session="${session}"
kill -KILL "${session}"
run_demo "${endless[@]}"
expect_status 1
game="$(pgrep -s "${session}" -x gamehost)"
server="$(pgrep -s "${session}" -x testserver)"
grep -qxE "run-demo: the programs of a run that has ended \((gamehost, process ${game}; testserver, process ${server}|testserver, process ${server}; gamehost, process ${game})\) are using ${folder}: this one stops and leaves it as it is: wait for their end \(they end with their match\), or stop them: kill (${game} ${server}|${server} ${game})" <<< "${output}" ||
  fail "the refusal does not name the killed run's game and test server, and what to do"
# The game and its test server ended as the out-of-memory killer would end them too.
session="${killed_session}"
end_session
# A quick run, against a port where nothing listens.
run_demo DEMO_PORT=1 ARENA_INPUT_SCRIPT=
grep -qE "^run-demo: a run that ended outright \(killed\) left its game's folder ${folder}/\.run-demo-game\.[A-Za-z0-9]{10}: its files are moved into ${folder} as .*server\.log" <<< "${output}" ||
  fail "the next run does not say which files of the killed run it moves"
[ -f "${folder}/server.log" ] || fail "the killed run's server.log is not kept"
echo "ok"

#!/usr/bin/env bash
# Playing by hand with a display that cannot be opened (DISPLAY names none): the script says that
# the game's window cannot open and why, and stops with status 1, the game and the test server
# with it, rather than leaving a headless match that only Ctrl-C would end.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

make_own_build build
start_session env -u ARENA_DISPLAY DISPLAY=:none WAYLAND_DISPLAY= SDL_AUDIODRIVER=dummy \
  bash "${repo}/scripts/play.sh" "${own_build}"
# Bounded by the test server's load (TEST_SERVER_WAIT, up to three minutes in the tests) and
# more: stopped at the game's start, the script ends well within it; left alone, its headless
# match plays for hours.
begun="${SECONDS}"
while pgrep -s "${session}" > /dev/null && [ $((SECONDS - begun)) -lt 600 ]; do
  sleep 0.1
done
left="$(ps -o pid=,args= -s "${session}")"
end_session
output="$(cat "${folder}/session.out")"
[ -z "${left}" ] || fail "still playing 600 s later: ${left}"
expect_status 1
grep -Eqx "play: the game's window cannot open: cannot open the display \(x11: .+\); the game and the test server are stopped" <<< "${output}" ||
  fail "the display that cannot be opened is not said"
echo "ok"

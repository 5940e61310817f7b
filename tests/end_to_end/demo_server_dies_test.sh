#!/usr/bin/env bash
# The demo whose test server dies in the middle of the match (killed once the game has sent its
# tank's states): the game is stopped then rather than left to play alone until the run's limit,
# and the summary says that the test server ended, how and when, rather than blaming the game.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

start_session bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}"
for _ in $(seq 1 600); do
  grep -q '^ *[0-9]* udp .* MSG_TANK_STATE ' "${folder}/server.log" 2> /dev/null && break
  sleep 0.1
done
server="$(pgrep -s "${session}" -x testserver)"
[ -n "${server}" ] && grep -q '^ *[0-9]* udp .* MSG_TANK_STATE ' "${folder}/server.log" ||
  fail "the game sent no state to a running test server within 60 s"
kill -KILL "${server}"
# Stopped at once, the run ends well within the minute; left to play, the game would run on for
# the run's limit of two minutes.
killed="${SECONDS}"
while pgrep -s "${session}" > /dev/null && [ $((SECONDS - killed)) -lt 60 ]; do
  sleep 0.1
done
pgrep -s "${session}" > /dev/null && output="$(cat "${folder}/session.out")" &&
  fail "the run went on for a minute after its test server died"
end_session
output="$(cat "${folder}/session.out")"
expect_status 1
when="[0-9]+\.[0-9] s after the game started, killed by signal KILL \(status 137\), before the game; the game was stopped"
grep -Eqx "test server:   ended ${when}" <<< "${output}" ||
  fail "the summary does not say that the test server ended, how and when"
grep -Eqx "result:        the test server ended ${when}" <<< "${output}" ||
  fail "the result does not say that the test server ended"
grep -q "gamehost failed" <<< "${output}" && fail "the game is blamed"
echo "ok"

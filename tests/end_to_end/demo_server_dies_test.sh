#!/usr/bin/env bash
# The demo whose test server dies in the middle of the match (once the game has sent its tank's
# states, in a match that does not end by itself): the game is stopped then rather than left to
# play alone until the run's limit, and the summary says that the test server ended, how and when, rather than blaming the game or its
# input script. One row a run: "kill" (KILL, the default), "term" (a plain kill, which the server
# takes as an interruption), or "stop" (SIGSTOP, a server that never ends; the test then ends the
# game, and the run kills the server it cannot end and says so).
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
row="${3:-kill}"

# A busy machine stretches every nap of the run's waits; the stopped server's row has each take
# 2 s, so that a wait counted in naps rather than in the clock's seconds outlasts the guard below.
naps=()
if [ "${row}" = stop ]; then
  mkdir "${folder}/slow"
  printf '#!/bin/sh\nexec %s 2\n' "$(command -v sleep)" > "${folder}/slow/sleep"
  chmod +x "${folder}/slow/sleep"
  naps=(env "PATH=${folder}/slow:${PATH}")
fi
start_session "${naps[@]}" env ARENA_INPUT_SCRIPT="${endless_input}" \
  bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}"
sent_no_state="the game sent no state to a running test server within 60 s"
wait_for_server udp MSG_TANK_STATE "${sent_no_state}"
server="$(pgrep -s "${session}" -x testserver)"
[ -n "${server}" ] || { output="$(cat "${folder}/session.out")"; fail "${sent_no_state}"; }
case "${row}" in
  kill) kill -KILL "${server}" ;;
  term) kill -TERM "${server}" ;;
  stop)
    kill -STOP "${server}"
    game="$(pgrep -s "${session}" -x gamehost)"
    [ -n "${game}" ] || fail "no game in the session"
    kill -KILL "${game}"
    ;;
  *) fail "no row ${row}" ;;
esac
# Stopped at once, the run ends within seconds (the stopped server's within 20 s) however busy
# the machine; left to play, the game would run on for the run's limit of fifteen minutes, and a
# stopped server, waited for, would never end. The bound between is only a hang guard.
killed="${SECONDS}"
while pgrep -s "${session}" > /dev/null && [ $((SECONDS - killed)) -lt 600 ]; do
  sleep 0.1
done
pgrep -s "${session}" > /dev/null && output="$(cat "${folder}/session.out")" &&
  fail "the run went on for ten minutes after its test server died"
end_session
output="$(cat "${folder}/session.out")"
if [ "${row}" = stop ]; then
  expect "run-demo: the test server had not ended 10 s after its TERM (stopped or hung): it is killed"
  echo "ok"
  exit 0
fi
expect_status 1
signal="KILL \(status 137\)"
[ "${row}" = kill ] || signal="TERM \(status 143\)"
when="[0-9]+\.[0-9] s after the game started, killed by signal ${signal}, before the game; the game was stopped"
grep -Eqx "test server:   ended ${when}" <<< "${output}" ||
  fail "the summary does not say that the test server ended, how and when"
grep -Eqx "result:        the test server ended ${when}" <<< "${output}" ||
  fail "the result does not say that the test server ended"
grep -q "gamehost failed" <<< "${output}" && fail "the game is blamed"
grep -q "^result: *the input script" <<< "${output}" && fail "the input script is blamed"
echo "ok"

#!/usr/bin/env bash
# The demo whose test server dies in the middle of the match (once the game has sent its tank's
# states, in a match that does not end by itself): the game is stopped then rather than left to
# play alone until the run's limit, and the summary says that the test server ended, how and
# when, rather than blaming the game or its input script, which it does not call played to its
# end. One row a run: "kill" (KILL, the default), "term" (a plain kill, which the server takes as
# an interruption), or "stop" (the server stops its own process, SIGSTOP, as the game's loadout
# of its leaving the design screen arrives, a server that never ends: the game ends by itself
# when the server's quit has not come within its frames, and the run kills the server it cannot
# end, says so, and names it as the result, not the input script's step). The server stops itself
# so that the stop comes before the game's frames run out however slowly the test looks.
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
input="${endless_input}"
script=(DEMO_SERVER_SCRIPT="${endless_server}")
# What the game has sent when the server dies: its tank's states. The stopped server's row plays
# the demo's match with a last step that stops the server as the loadout the game leaves the
# design screen with arrives, after which its input script waits 300 frames for the server's
# quit, which a stopped server never sends.
if [ "${row}" = stop ]; then
  input="${folder}/input.txt"
  { cat "${endless_input}"; echo "wait received MSG_QUIT within 300 frames"; } > "${input}"
  source "${repo}/scripts/lib/arena.sh"
  choose_arena test DEMO_ARENA ""
  { cat "${demo_script}"; echo "at 0 after MSG_DESIGN_MODE stop"; } > "${folder}/stop.txt"
  script=(DEMO_SERVER_SCRIPT="${folder}/stop.txt")
fi
start_session "${naps[@]}" env ARENA_INPUT_SCRIPT="${input}" "${script[@]}" \
  bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}"
case "${row}" in
  kill | term)
    sent_nothing="the game sent no MSG_TANK_STATE to a running test server"
    wait_for_server udp MSG_TANK_STATE "${sent_nothing}"
    server="$(pgrep -s "${session}" -x testserver)"
    [ -n "${server}" ] || { output="$(cat "${folder}/session.out")"; fail "${sent_nothing}"; }
    kill "-${row^^}" "${server}"
    ;;
  stop) ;;  # the server stops itself; the run's lines below say what became of it
  *) fail "no row ${row}" ;;
esac
# Ended at once, the run ends within seconds (the stopped server's within 20 s) however busy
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
expect_status 1
grep -q "gamehost failed" <<< "${output}" && fail "the game is blamed"
grep -q "^result: *the input script" <<< "${output}" && fail "the input script is blamed"
if [ "${row}" = stop ]; then
  expect "run-demo: the test server had not ended 10 s after its TERM (stopped or hung): it is killed"
  hung="did not end when the game had ended, nor 10 s after its TERM (stopped or hung): it was killed"
  expect "test server:   ${hung}"
  expect "result:        the test server ${hung}"
  echo "ok"
  exit 0
fi
expect "input script:  game 1: not known (the game was stopped when the test server ended): ${input}"
signal="KILL \(status 137\)"
[ "${row}" = kill ] || signal="TERM \(status 143\)"
when="[0-9]+\.[0-9] s after the game started, killed by signal ${signal}, before the game; the game was stopped"
grep -Eqx "test server:   ended ${when}" <<< "${output}" ||
  fail "the summary does not say that the test server ended, how and when"
grep -Eqx "result:        the test server ended ${when}" <<< "${output}" ||
  fail "the result does not say that the test server ended"
echo "ok"

#!/usr/bin/env bash
# The demo started in a folder that another run is using: it says so and stops with status 1,
# touching nothing there. Once with the folder held as a run holds it, the folder's files, times
# and links then compared whole; once beside a real run in the middle of its match, which it
# names.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

refused="run-demo: another run of the demo is using ${folder}: this one stops and leaves it as it is"
# What a run could change in the folder: each entry's kind, size, times and link target.
listing() {
  find "${folder}" -printf '%P %y %s %T@ %C@ %l\n' | sort
}

printf 'the player'"'"'s configuration\n' > "${folder}/config.dat"
printf 'an earlier log\n' > "${folder}/arena.log"
ln -s "${folder}/none.bmp" "${folder}/load.bmp"
before="$(listing)"
exec {lock}< "${folder}"
flock -n "${lock}" || fail "the test cannot hold its own folder"
run_demo
expect_status 1
expect "${refused}"
[ "$(listing)" = "${before}" ] || fail "the folder changed: $(diff <(echo "${before}") <(listing))"
exec {lock}<&-
rm "${folder}/load.bmp"

start_session env "${endless[@]}" bash "${repo}/scripts/run-demo.sh" \
  "${build}" "${folder}"
# The first run is in its match once the game has sent its tank's states, and stays in it.
wait_for_server udp MSG_TANK_STATE "the first run's game sent no state within 60 s"
run_demo
expect_status 1
grep -qx "run-demo: a run of the demo (scripts/run-demo.sh, process [0-9]*) is using ${folder}: this one stops and leaves it as it is" <<< "${output}" ||
  fail "the run that holds the folder was not named"
interrupt_session
expect "result:        interrupted: the game and the test server are stopped"
echo "ok"

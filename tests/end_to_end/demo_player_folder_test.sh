#!/usr/bin/env bash
# The demo run in a player's folder that holds the player's files of the game ("config.dat",
# "arena.log", "barf.txt" and a screen capture): each is the same after a run that fails at its
# folder check, one killed outright in its match (whose player's files the next run puts back
# first, saying where they were), one against a port nobody listens on and one that plays the
# match, whose own files are kept beside them ("config.dat.demo", "arena.log.demo",
# "barf.txt.demo") and whose capture takes the next free number.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

player_files=(config.dat arena.log barf.txt zq000000.bmp)
mkdir -p "${folder}/expected"
for file in "${player_files[@]}"; do
  printf 'the player'"'"'s %s\n' "${file}" > "${folder}/${file}"
  cp "${folder}/${file}" "${folder}/expected/${file}"
done
unchanged() {
  local file
  for file in "${player_files[@]}"; do
    cmp -s "${folder}/${file}" "${folder}/expected/${file}" ||
      fail "the player's ${file} changed: $1"
  done
  [ -z "$(find "${folder}" -maxdepth 1 -name '.run-demo-kept.*')" ] ||
    fail "the kept-aside folder stayed: $1"
}

# A picture missing: the run ends at its folder check.
ln -s "${folder}/none.bmp" "${folder}/load.bmp"
run_demo
expect_status 1
expect "run-demo: ${folder}/load.bmp is missing"
unchanged "after the folder check"
rm "${folder}/load.bmp"

# Killed outright once its game plays (KILL to each of its processes, as the out-of-memory killer
# or a machine that stops ends them): the player's files are aside then, where the next run
# finds them before anything else. That run is against port 1 on loopback, where nothing listens
# and the login fails at once.
start_session env ARENA_INPUT_SCRIPT="${endless_input}" bash "${repo}/scripts/run-demo.sh" \
  "${build}" "${folder}"
wait_for_server udp MSG_TANK_STATE "the game sent no state within 60 s"
end_session
kept="$(find "${folder}" -maxdepth 1 -name '.run-demo-kept.*')"
[ -n "${kept}" ] && [ -e "${kept}/config.dat" ] || fail "the killed run kept nothing aside"
run_demo DEMO_PORT=1
expect_status 1
unchanged "after a run killed outright, and one against a refused connection"
grep -qx "run-demo: the player's files config.dat arena.log barf.txt, which a run ended outright (killed) left in ${kept}, are put back\(; that run's own are kept as.*\)\?" <<< "${output}" ||
  fail "the player's files put back were not said"

run_demo
expect_status 0
unchanged "after the match"
expect "design screen: 2 loadouts taken (MSG_DESIGN_MODE), configuration saved: yes (${folder}/config.dat.demo)"
expect "game log:      ${folder}/arena.log.demo"
expect "barf.txt:      ${folder}/barf.txt.demo"
expect "captures:      ${folder}/zq000001.bmp"
grep -q "^00 " "${folder}/arena.log.demo" || fail "the demo's log is not arena.log.demo"
[ "$(head -c 2 "${folder}/zq000001.bmp")" = BM ] || fail "the demo's capture is not zq000001.bmp"
echo "ok"

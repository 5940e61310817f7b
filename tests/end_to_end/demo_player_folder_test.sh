#!/usr/bin/env bash
# The demo run in a player's folder that holds the player's files of the game ("config.dat",
# "arena.log", "barf.txt", the key bindings "control.dat" and a screen capture): each stays where
# it is, the same file with the same contents, after a run that fails at its folder check, while
# a run plays its match and after that run is killed outright (the next run moves the files of
# the folder its game played in out beside them, "arena.log.demo" ..., and its own at the next
# free names, "arena.log.1.demo" ...), after one against a port nobody listens on and after one
# that plays the match, whose own files are kept beside them ("config.dat.demo", "arena.log.demo",
# "barf.txt.demo"), whose game read the player's key bindings and whose capture takes the next
# free number.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

player_files=(config.dat arena.log barf.txt control.dat zq000000.bmp)
mkdir -p "${folder}/expected"
for file in "${player_files[@]}"; do
  printf 'the player'"'"'s %s\n' "${file}" > "${folder}/${file}"
  cp "${folder}/${file}" "${folder}/expected/${file}"
done
inodes() { (cd "${folder}" && stat -c '%n %i' "${player_files[@]}" 2>&1); }
before="$(inodes)"
unchanged() {
  local file
  [ "$(inodes)" = "${before}" ] || fail "the player's files are not where they were $1: $(inodes)"
  for file in "${player_files[@]}"; do
    cmp -s "${folder}/${file}" "${folder}/expected/${file}" ||
      fail "the player's ${file} changed $1"
  done
}

# A picture missing: the run ends at its folder check.
ln -s "${folder}/none.bmp" "${folder}/load.bmp"
run_demo
expect_status 1
expect "run-demo: ${folder}/load.bmp is missing"
unchanged "after the folder check"
rm "${folder}/load.bmp"

# Killed outright once its game plays (KILL to each of its processes, as the out-of-memory killer
# or a machine that stops ends them): its folder of the game stays, whose files the next run
# moves out.
# That run is against port 1 on loopback, where nothing listens and the login fails at once.
start_session env "${endless[@]}" bash "${repo}/scripts/run-demo.sh" \
  "${build}" "${folder}"
wait_for_server udp MSG_TANK_STATE "the game sent no state within 60 s"
unchanged "while the game plays"
end_session
unchanged "after the run was killed"
played="$(find "${folder}" -maxdepth 1 -name '.run-demo-game.*')"
[ -n "${played}" ] || fail "the killed run's game played in no folder of its own"
run_demo DEMO_PORT=1
expect_status 1
unchanged "after a run killed outright, and one against a refused connection"
[ -z "$(find "${folder}" -maxdepth 1 -name '.run-demo-*')" ] || fail "the folders of the runs stayed"
[ -e "${folder}/arena.log.demo" ] && [ -e "${folder}/arena.log.1.demo" ] ||
  fail "the killed run's log and the next run's are not arena.log.demo and arena.log.1.demo: $(ls -A "${folder}")"
# The earlier runs' own files taken away, the match's are kept by their own names.
rm -f "${folder}"/*.demo "${folder}"/server*.log "${folder}"/frontend*.log "${folder}"/frame*.png

run_demo
expect_status 0
unchanged "after the match"
expect "design screen: 2 loadouts taken (MSG_DESIGN_MODE), configuration saved: yes (${folder}/config.dat.demo)"
expect "game log:      ${folder}/arena.log.demo"
expect "barf.txt:      ${folder}/barf.txt.demo"
expect "captures:      ${folder}/zq000001.bmp"
grep -q "^00 " "${folder}/arena.log.demo" || fail "the demo's log is not arena.log.demo"
grep -q "^00 control.dat not used: " "${folder}/arena.log.demo" ||
  fail "the game did not read the player's control.dat"
[ "$(head -c 2 "${folder}/zq000001.bmp")" = BM ] || fail "the demo's capture is not zq000001.bmp"
[ -z "$(find "${folder}" -maxdepth 1 -name '.run-demo-*')" ] || fail "the run's folder of the game stayed"
echo "ok"

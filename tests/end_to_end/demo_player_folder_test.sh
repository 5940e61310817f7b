#!/usr/bin/env bash
# The demo run in a player's folder that holds the player's "config.dat": the file is the same
# after a run that fails at its folder check, one against a port nobody listens on and one that
# plays the match, whose saved configuration is kept beside it as "config.dat.demo".
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

printf 'the player'"'"'s configuration\n' > "${folder}/config.dat"
cp "${folder}/config.dat" "${folder}/expected.dat"
unchanged() {
  cmp -s "${folder}/config.dat" "${folder}/expected.dat" ||
    fail "the player's config.dat changed: $1"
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

# Port 1 on loopback: nothing listens there, the login fails at once.
run_demo DEMO_PORT=1
expect_status 1
unchanged "after a refused connection"

run_demo
expect_status 0
unchanged "after the match"
expect "design screen: 2 loadouts taken (MSG_DESIGN_MODE), configuration saved: yes (${folder}/config.dat.demo)"
echo "ok"

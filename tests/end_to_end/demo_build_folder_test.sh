#!/usr/bin/env bash
# The demo in a build's own demo folder, which holds no player's file: a configuration that an
# earlier run saved there, and a "config.dat.demo" beside it, do not outlast the next run, which
# starts without a configuration and saves its own as "config.dat". The build is the test's own.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

make_own_build build
demo="${own_build}/demo"
printf 'an earlier run'"'"'s configuration\n' > "${demo}/config.dat"
cp "${demo}/config.dat" "${folder}/earlier.dat"
cp "${demo}/config.dat" "${demo}/config.dat.demo"
output="$(bash "${repo}/scripts/run-demo.sh" "${own_build}" 2>&1)"
status=$?
expect_status 0
expect "design screen: 2 loadouts taken (MSG_DESIGN_MODE), configuration saved: yes (${demo}/config.dat)"
cmp -s "${demo}/config.dat" "${folder}/earlier.dat" && fail "the earlier run's config.dat is still there"
[ ! -e "${demo}/config.dat.demo" ] || fail "config.dat.demo is still there"
[ -z "$(find "${demo}" -maxdepth 1 -name '.run-demo-*')" ] || fail "a folder of the run's stayed"
echo "ok"

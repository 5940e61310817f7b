#!/usr/bin/env bash
# The demo whose test server logged a fault in what the game sent: the summary says how many and
# the first, and the run fails whatever else the match showed. The build's test server stands
# behind one that logs a fault of its own first, in a build folder of the test's own.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

make_own_build faults
rm "${own_build}/bin"
mkdir "${own_build}/bin"
ln -s "${build}/bin/"* "${own_build}/bin/"
rm "${own_build}/bin/testserver"
printf '#!/bin/sh\necho "fault: datagram MSG_TANK_STATE to 0x90004 has sequence 7, expected 0"\nexec %s "$@"\n' \
  "${build}/bin/testserver" > "${own_build}/bin/testserver"
chmod +x "${own_build}/bin/testserver"

output="$(bash "${repo}/scripts/run-demo.sh" "${own_build}" "${folder}/run" 2>&1)"
status=$?
expect_status 1
expect "server faults: 1 in what the game sent, the first: datagram MSG_TANK_STATE to 0x90004 has sequence 7, expected 0"
expect "result:        the test server found faults in what the game sent: 1 (${folder}/run/server.log)"
echo "ok"

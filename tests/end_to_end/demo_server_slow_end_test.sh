#!/usr/bin/env bash
# The demo whose test server takes a while to end after the game (as on a busy machine), deaf to
# a TERM meanwhile: the run waits for its own end, and the match passes; a server's slow end is
# not taken for a hung one.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
make_own_build build
rm "${own_build}/bin"
mkdir "${own_build}/bin"
ln -s "${build}/bin/"* "${own_build}/bin/"
rm "${own_build}/bin/testserver"
# The server, then 16 s more before it ends: more than a wait of the clock's 5 s and a TERM's 10 s.
printf '#!/bin/sh\ntrap "" TERM\n%s "$@"\nstatus=$?\nsleep 16\nexit "${status}"\n' "${build}/bin/testserver" \
  > "${own_build}/bin/testserver"
chmod +x "${own_build}/bin/testserver"
output="$(bash "${repo}/scripts/run-demo.sh" "${own_build}" "${folder}/demo" 2>&1)"
status=$?
expect_status 0
expect "result:        the game played the match (into the arena, drawing frames, fighting)"
echo "ok"

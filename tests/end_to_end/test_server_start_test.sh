#!/usr/bin/env bash
# scripts/lib/test_server.sh's start of the test server, with stand-ins for the server: one that
# takes longer than ten seconds to listen is waited for (and the wait is said), one that ends
# without listening is reported without waiting for the bound, and one that never listens is given
# up on at the bound; a wait that is no number is named. The bounds of the first two are far
# beyond what a busy machine takes: only the test's own time limit ends a wait that hangs.
set -uo pipefail
repo="$1"
folder="$(mktemp -d)"
trap 'kill "${server_pid:-}" 2>/dev/null; rm -rf "${folder}"' EXIT
source "${repo}/scripts/lib/test_server.sh"
# The waits below are this test's own; a wait set for the whole run (the sanitized build's) would
# change the bound it checks.
unset TEST_SERVER_WAIT
cd "${folder}"
mkdir slow ended silent
# Each stand-in is a testserver that does what its folder is named after.
printf '#!/bin/sh\nsleep 11\necho "testserver: listening on 127.0.0.1 tcp port 4321 udp port 4322"\nexec sleep 60\n' > slow/testserver
printf '#!/bin/sh\necho "testserver: script.txt: line 3: bad time" >&2\nexit 2\n' > ended/testserver
printf '#!/bin/sh\nexec sleep 60\n' > silent/testserver
chmod +x slow/testserver ended/testserver silent/testserver
fail() {
  echo "FAIL: $1" >&2
  exit 1
}

TEST_SERVER_WAIT=1000 start_test_server slow script.txt 2> said.txt ||
  fail "a server listening after 11 s was not waited for: $(cat said.txt)"
[ "${port}" = 4321 ] || fail "port ${port}, expected 4321"
grep -qxF "waiting for the test server to load script.txt and listen (up to 1000 s)" said.txt ||
  fail "the wait was not said: $(cat said.txt)"
kill "${server_pid}"

# Reported as it ends: waited for, it would hold the test past its own time limit.
TEST_SERVER_WAIT=99999 start_test_server ended script.txt 2> said.txt &&
  fail "a server that ended was taken as started"
grep -qxF "testserver: script.txt: line 3: bad time" said.txt || fail "the server's output was not shown"

TEST_SERVER_WAIT=1 start_test_server silent script.txt 2> said.txt &&
  fail "a server that never listened was taken as started"
grep -qxF "the test server did not listen within 1 s; it is stopped" said.txt ||
  fail "the bound was not said: $(cat said.txt)"
kill -0 "${server_pid}" 2>/dev/null && fail "the server that never listened was left running"

# A wait that is no number of seconds is said by the scripts' check, before the server starts,
# not met as the shell's own error.
(TEST_SERVER_WAIT=abc check_test_server_wait tester) 2> said.txt
status=$?
[ "${status}" -eq 2 ] || fail "a wait of abc seconds: status ${status}, expected 2"
grep -qxF "tester: TEST_SERVER_WAIT is a number of seconds from 1 to 99999, not \"abc\"" said.txt ||
  fail "the wait's setting was not named: $(cat said.txt)"
echo "ok"

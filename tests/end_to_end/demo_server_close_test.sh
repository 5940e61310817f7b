#!/usr/bin/env bash
# The demo against a test server that closes the connection half a second after the login's
# answer: the game plays on without it until the input script closes its window (once the game
# has seen the connection closed), and the summary says that the test server closed the
# connection, and when, rather than blaming the game.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

printf 'at 500 after MSG_LOGIN close\n' > "${folder}/close.txt"
printf 'wait closed connection\n+500 close\n' > "${folder}/input.txt"
run_demo DEMO_SERVER_SCRIPT="${folder}/close.txt" ARENA_INPUT_SCRIPT="${folder}/input.txt"
expect_status 1
expect "gamehost exited with status 0"
grep -Eqx "connection:    closed by the test server ([1-9][0-9]*\.[0-9]|0\.[5-9]) s after the game connected; the game played on without it" <<< "${output}" ||
  fail "the summary does not say that the server closed the connection"
grep -Eqx "result:        the test server closed the connection ([1-9][0-9]*\.[0-9]|0\.[5-9]) s after the game connected; the game played on without it" <<< "${output}" ||
  fail "the result does not say that the server closed the connection"
echo "ok"

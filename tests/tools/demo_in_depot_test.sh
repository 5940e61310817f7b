#!/usr/bin/env bash
# The demo in the second arena (DEMO_ARENA=depot), headless: only the depot's pack and height map
# lie in the demo's folder, so the world starts (the server's sync ping is answered by a frame of
# it) only when the front end named the depot to the game and the game loaded it. An arena the
# demo does not know is refused before anything runs.
#   demo_in_depot_test.sh SOURCE BUILD
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

run_demo ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_ARENA=depot
expect_status 0
expect "in the arena:  yes"
expect "result:        the game played the match (into the arena, drawing frames, fighting)"
[ -e "${folder}/depot.r3x" ] && [ -e "${folder}/depot.amp" ] || fail "the depot's files are missing"
[ ! -e "${folder}/arena.r3x" ] || fail "the demo arena's pack lies beside the depot's"
grep -q " MSG_SYNC_PING " "${folder}/server.log" || fail "the sync ping was not answered"

run_demo ARENA_DISPLAY= DEMO_ARENA=nowhere
expect_status 2
expect "run-demo: DEMO_ARENA is arena or depot, not nowhere"
echo "ok"

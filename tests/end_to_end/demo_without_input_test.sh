#!/usr/bin/env bash
# The demo without an input script: nothing leaves the design screen, so the game never reaches
# the arena, and the summary says why.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

run_demo ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_ARENA=arena ARENA_INPUT_SCRIPT=
expect_status 1
expect "design screen: never left (no loadout taken, MSG_DESIGN_MODE; no input script, ARENA_INPUT_SCRIPT is empty), configuration saved: no"
expect "result:        the game did not get as far as it should (into the arena, drawing frames): the design screen was never left"
echo "ok"

#!/usr/bin/env bash
# The window closed while the design screen is up ends the game and keeps the host's window for
# the next one: one game process plays the demo's match twice (DEMO_GAMES=2), headless, with
# demo_close_input.txt as the input script of each game, which closes the window once the screen
# is open, before anything has left it. Both games draw frames, and no loadout is ever
# taken: each game ended on the screen.
#   demo_close_test.sh SOURCE BUILD
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

run_demo ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_GAMES=2 \
  ARENA_INPUT_SCRIPT="${repo}/tests/end_to_end/demo_close_input.txt"
grep -qx "gamehost exited with status 0" <<< "${output}" || fail "gamehost failed"
for game in 1 2; do
  grep -Eq "^ostrel.dll: game ${game}: .*, [1-9][0-9]* frames shown$" <<< "${output}" ||
    fail "game ${game} drew no frame"
done
# The screen made the configurations file as it opened.
[ -e "${folder}/config.dat.demo" ] || fail "the design screen never opened"
expect "design screen: never left (no loadout taken, MSG_DESIGN_MODE), configuration saved: no"
echo "ok: both games drew frames and ended on the design screen"

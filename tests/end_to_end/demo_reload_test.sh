#!/usr/bin/env bash
# Configuration A of the design screen carried from one game to the next: one game process plays
# the demo's match twice (DEMO_GAMES=2), headless in the depot, with demo_reload_input.txt as the
# input script of each game. On the screen's first visit of a game the script applies the
# configuration that the screen loaded (A) and leaves; on the second it fits a Recon Capture and
# a Controller, saves them as A and leaves. The loadout reaches the wire in the words of
# MSG_DESIGN_MODE (1: a Recon Capture fitted) and MSG_DEFENSE_MODULE (1: a Controller fitted):
# the first game's first loadout has neither (the demo makes config.dat anew), its second has
# both, and so must the second game's first loadout, whose modules came only from the
# configuration that its screen loaded back.
#   demo_reload_test.sh SOURCE BUILD
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

run_demo ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_GAMES=2 \
  ARENA_INPUT_SCRIPT="${repo}/tests/end_to_end/demo_reload_input.txt"
grep -qx "gamehost exited with status 0" <<< "${output}" || fail "gamehost failed"
expect "in the arena:  yes"
for game in 1 2; do
  grep -Eq "^ostrel.dll: game ${game}: .*, [1-9][0-9]* frames shown$" <<< "${output}" ||
    fail "game ${game} drew no frame"
done
expect "design screen: 4 loadouts taken (MSG_DESIGN_MODE), configuration saved: yes (${folder}/config.dat.demo)"

# Each game's lines follow the server's "listening" line; the loadouts of game GAME as
# "RECON/CONTROLLER" pairs of words, in the order they came.
loadouts() {
  awk -v game="$1" '
    /^testserver: listening / { ++n; recon = 0; controller = 0 }
    n != game { next }
    /^match: player.s tank / { own = $4 }
    $2 == "tcp" && $3 == own && $4 == "MSG_DESIGN_MODE" { recon = $NF }
    $2 == "tcp" && $3 == own && $4 == "MSG_DEFENSE_MODULE" { printf "%s%s/%s", sep, recon, $NF; sep = " " }
  ' "${folder}/server.log"
}
first="$(loadouts 1)"
second="$(loadouts 2)"
[ "${first}" = "0/0 1/1" ] ||
  fail "the first game's loadouts (Recon Capture/Controller) are '${first}', not '0/0 1/1'"
[ "${second%% *}" = "1/1" ] ||
  fail "the second game's first loadout is '${second%% *}', not configuration A's '1/1'"
echo "ok: loadouts of game 1: ${first}; of game 2: ${second}"

#!/usr/bin/env bash
# scripts/lib/match_story.sh's story of a match, from test server logs written as a busy machine
# writes them: a hit that the game reported on its own tank while the design screen was up, and
# that the server passed back only after reading the loadout in the same round, still came while
# the design screen was up; the server's own hits count where their match lines stand; remote
# tanks are named, the rest by their kind.
set -uo pipefail
repo="$1"
source "$(dirname "$0")/scratch.sh"
source "${repo}/scripts/lib/match_story.sh"

# The player's tank is 0x90004 (589828), Azure's 0x90002 (589826), the recon gun 0x160001
# (1441793). A report's words: the hit tank, damage, sides, hitter, hit kind.
cat > "${folder}/server.log" <<'LOG'
match: player's tank 0x90004 "Gray" created
match: tank 0x90002 "Azure" created
     525 udp 0x90004 MSG_TANK_HIT 20 seq 20 words 589828 8 3 1441793 11
match: hit of 8 on the player's tank 0x90004 by 0x160001 (KIND_RECON_GUN)
     700 udp 0x90004 MSG_TANK_HIT 20 seq 30 words 589826 5 3 589828 8
match: hit of 130 on the player's tank 0x90004 by 0x90002
    8512 udp 0x90004 MSG_TANK_HIT 20 seq 2052 words 589828 7 3 1441793 11
    8540 tcp 0x90004 MSG_DESIGN_MODE 4 words 0
match: hit of 7 on the player's tank 0x90004 by 0x160001 (KIND_RECON_GUN)
match: hit of 1000 on the player's tank 0x90004 by 0x90002
    9000 udp 0x90004 MSG_TANK_HIT 20 seq 2100 words 589828 7 3 1441793 11
match: hit of 7 on the player's tank 0x90004 by 0x160001 (KIND_RECON_GUN)
    9120 tcp 0x90004 MSG_TANK_DESTROYED 4 words 589826
LOG
# A match with no hits, whose tank was not destroyed.
cat > "${folder}/quiet.log" <<'LOG'
match: player's tank 0x90004 "Gray" created
    8540 tcp 0x90004 MSG_DESIGN_MODE 4 words 0
LOG

# Each row: the log, and the story it tells.
rows=(
  "server.log|hitters 3 the recon gun (0x160001), 2 Azure (0x90002); 3 of them while the design screen was still up
destroyed the player's tank at 9.1 s after the login, by Azure (0x90002)"
  "quiet.log|
destroyed no"
)
for row in "${rows[@]}"; do
  log="${row%%|*}"
  story="$(match_story 0x90004 "${folder}/${log}")"
  [ "${story}" = "${row#*|}" ] || fail "${log}: the story is
${story}
not
${row#*|}"
done
echo "ok"

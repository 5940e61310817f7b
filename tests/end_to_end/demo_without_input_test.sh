#!/usr/bin/env bash
# The demo without an input script: nothing leaves the design screen, so the game never reaches
# the arena, and the summary says why. The test arena's script ends such a match a minute after
# the login; here after 3 s. An input script that the game cannot open (missing, a folder) is
# said as not played, with why, and fails the run.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

sed 's/^at 60000 after MSG_SYSTEM_INFO unless MSG_DESIGN_MODE /at 3000 after MSG_SYSTEM_INFO unless MSG_DESIGN_MODE /' \
  "${repo}/data/demo/server.txt" > "${folder}/server.txt"
grep -q "^at 3000 after MSG_SYSTEM_INFO unless MSG_DESIGN_MODE " "${folder}/server.txt" ||
  fail "the test arena's script has no end for a pilot who never leaves the design screen"
run_demo ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_ARENA=arena ARENA_INPUT_SCRIPT= \
  DEMO_SERVER_SCRIPT="${folder}/server.txt"
expect_status 1
expect "design screen: never left (no loadout taken, MSG_DESIGN_MODE; no input script, ARENA_INPUT_SCRIPT is empty), configuration saved: no"
expect "result:        the game did not get as far as it should (into the arena, drawing frames): the design screen was never left"

# Each row: the input script given, and why the game could not open it.
rows=(
  "${folder}/nosuch.txt|No such file or directory"
  "${folder}|it is a folder, not a file"
)
for row in "${rows[@]}"; do
  IFS='|' read -r script why <<< "${row}"
  run_demo ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_ARENA=arena ARENA_INPUT_SCRIPT="${script}" \
    DEMO_SERVER_SCRIPT="${folder}/server.txt"
  expect_status 1
  expect "input script:  not played: the game could not open ${script} (${why}) and ran without input"
  expect "design screen: never left (no loadout taken, MSG_DESIGN_MODE; the input script was not played), configuration saved: no"
  expect "result:        the input script was not played: the game could not open ${script} (${why})"
done
echo "ok"

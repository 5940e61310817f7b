#!/usr/bin/env bash
# probex headless with an input script whose waits name points it never reaches (a message of no
# name in the catalogue, a screen it lacks): each such line is said with its number and skipped,
# the rest of the script plays and the dialog closes, rather than waiting for ever.
set -uo pipefail
build="$2"
source "$(dirname "$0")/scratch.sh"

printf '%s\n' "wait sent MSG_NOPE" "100 mouse_move 10 10" "wait opened design_screen" \
  "200 mouse_move 20 20" > "${folder}/input.txt"
# A hang guard only: the dialog closes as soon as the script has played.
output="$(cd "${folder}" && ARENA_INPUT_SCRIPT=input.txt timeout 1200 "${build}/bin/probex" 2>&1)"
status=$?
[ "${status}" -ne 124 ] || fail "probex still waited 1200 s later: ${output}"
for line in "input script input.txt: line 1: this program sends no message MSG_NOPE (skipped)" \
  "input script input.txt: line 3: this program opens no screen design_screen (skipped)"; do
  grep -qxF -- "${line}" <<< "${output}" || fail "missing line: ${line}: ${output}"
done
grep -q '^problem word: 0x' <<< "${output}" || fail "the dialog did not close: ${output}"
echo "ok"

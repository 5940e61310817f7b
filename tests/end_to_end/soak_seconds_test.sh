#!/usr/bin/env bash
# scripts/soak.sh given a time that is no whole number of seconds from 1: it names the setting
# and ends with status 2 before any run, rather than meeting it as the shell's error and
# reporting "0 runs" as a pass.
set -uo pipefail
repo="$1"
source "$(dirname "$0")/scratch.sh"

for seconds in abc 0 -3 1.5 1e3 "10 20" 12345678; do
  output="$(bash "${repo}/scripts/soak.sh" "${folder}" "${seconds}" "${folder}/soak" 2>&1)"
  status=$?
  [ "${status}" -eq 2 ] || fail "SECONDS '${seconds}': exit status ${status}, expected 2: ${output}"
  [ "${output}" = "soak: SECONDS is a number of seconds from 1, not ${seconds}" ] ||
    fail "SECONDS '${seconds}' was not named: ${output}"
  [ ! -e "${folder}/soak" ] || fail "SECONDS '${seconds}': the soak started"
done
echo "ok"

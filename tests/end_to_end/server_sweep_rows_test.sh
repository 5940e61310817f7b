#!/usr/bin/env bash
# The server sweep leaves out the cases that set a parameter row the game never reads after the
# set: of cases that set rows the game surely reads after its MSG_PARAM_SET (the turbo's duration,
# 175, which the turbo check reads; the blast radius rows of the mine kinds that blast, 143, 147
# and 185) or after its MSG_PARAM_EDITOR (the arena table's row 1, which the editor shows), and
# cases that set game row 3 ("Collision Relief Stop"), which no code reads, and arena row 50,
# which only the editor's later pages show, only the last two are left out, said in one line;
# when the read probe cannot run (the sanitizer keeps the SIGSEGV handler to itself), every case
# runs.
# Usage: server_sweep_rows_test.sh SERVER_SWEEP
set -uo pipefail
source "$(dirname "$0")/scratch.sh"
sweep="$1"

printf '%s\n' param_row_175=-1 param_row_143=-1.0 param_row_147=0 param_row_185=-inf \
  param_row_3=0 'MSG_PARAM_EDITOR@0x40000+0=-1' 'MSG_PARAM_EDITOR@0x40000+196=0' > "${folder}/cases"
"${sweep}" --cases-from "${folder}/cases" > "${folder}/out" 2> "${folder}/err" ||
  fail "the cases: $(cat "${folder}/out")"
grep -qx 'server_sweep: 2 cases not run: they set a parameter row the game never reads after it is set (game table rows 3; arena table rows 50)' \
  "${folder}/err" || fail "not the cases of rows 3 and 50 left out: $(grep '^server_sweep' "${folder}/err")"

echo param_row_3=0 > "${folder}/unread"
ASAN_OPTIONS=allow_user_segv_handler=0 "${sweep}" --cases-from "${folder}/unread" \
  > "${folder}/out" 2> "${folder}/err" || fail "the case of row 3, no probe: $(cat "${folder}/out")"
grep -q '^server_sweep: the read probe at MSG_PARAM_SET (0 ms) did not run (.*); every case runs$' \
  "${folder}/err" || fail "no line says the probe did not run"
! grep -q 'cases not run' "${folder}/err" || fail "a case is left out though the probe did not run"
echo "server sweep rows: the cases of the rows read run, the others are left out"

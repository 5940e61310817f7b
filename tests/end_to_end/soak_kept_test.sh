#!/usr/bin/env bash
# A soak keeps what a failure needs and no more: once its second run has ended, its demo folder
# holds the screen capture of one run at most (each run's is 0.9 MB, which a folder that kept
# them all would pile up run after run), no failed run's folder holds one, and the soak says what
# it keeps when it ends (here at Ctrl-C). The user's own files at the names of the run's logs in
# the demo folder stay as they are, and the soak judges each run by the logs it kept beside them.
# The line of what it keeps says the last run's files only where that run wrote some.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

soak="${folder}/soak"
mkdir -p "${soak}/demo"
for name in frontend.log server.log arena.log.demo barf.txt.demo frame.png; do
  echo "the user's notes" > "${soak}/demo/${name}"
done
SOAK_GAMES=1 start_session bash "${repo}/scripts/soak.sh" "${build}" 9999999 "${soak}"
# Each run says its line when it has ended; a hang guard of 4500 naps a run only.
for _ in $(seq 1 9000); do
  grep -q "^run 2 at " "${folder}/session.out" && break
  pgrep -s "${session}" > /dev/null || break
  sleep 0.1
done
grep -q "^run 2 at " "${folder}/session.out" || { output="$(cat "${folder}/session.out")"; fail "the second run did not end"; }
captures="$(find "${soak}/demo" -maxdepth 1 -name 'zq*.bmp' -printf '%f ')"
failed="$(find "${soak}" -path "${soak}/failed-*" -name 'zq*.bmp' -printf '%P ')"
interrupt_session
for name in frontend.log server.log arena.log.demo barf.txt.demo frame.png; do
  [ "$(cat "${soak}/demo/${name}")" = "the user's notes" ] || fail "the user's ${name} changed"
done
! grep -E '^run [0-9]+: failed: .*(0 of 1 games drew frames|no test server started)' <<< "${output}" ||
  fail "a run was judged by the user's logs, not by its own"
[ "$(wc -w <<< "${captures}")" -le 1 ] || fail "the soak's demo folder kept the captures of several runs: ${captures}"
[ -z "${failed}" ] || fail "the failed runs' folders keep captures: ${failed}"
# The run that the Ctrl-C ended may have written nothing yet in the demo folder, whose files of
# earlier runs gave way to it: the line says what the folder holds beside the user's files.
last="no file of the last run (it wrote none in ${soak}/demo)"
[ -z "$(find "${soak}/demo" -mindepth 1 -maxdepth 1 ! -name frontend.log ! -name server.log \
  ! -name arena.log.demo ! -name barf.txt.demo ! -name frame.png)" ] ||
  last="the last run's files in ${soak}/demo"
expect "kept:          ${last}; of each failed run ($(grep -c '^run [0-9]*: failed' <<< "${output}")) its output, logs, barf.txt and last frame in ${soak}/failed-RUN"
echo "ok"

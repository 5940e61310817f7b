#!/usr/bin/env bash
# scripts/soak.sh given a time or a setting out of its bounds (SECONDS, SOAK_GAMES,
# SOAK_RSS_SLACK_MB), or a folder that another soak is using: it names the setting and its bounds,
# or the folder, and ends with status 2 before any run, rather than meeting it as the shell's or
# awk's error, taking it without a word, or reporting "0 runs" as a pass. A run that stops before
# its test server starts fails with its reason. A user's files in the soak's folder stay as they
# are; one at a name of the soak's own, a .soak of the user's, a "demo" that is not a folder, a
# folder that cannot be made or written or a folder of the repository is refused, and nothing in
# it removed.
set -uo pipefail
repo="$1"
source "$(dirname "$0")/scratch.sh"

# Each case: the setting's name, its value, the environment and the arguments that give it.
check() {
  local name="$1" value="$2" said status
  shift 2
  said="$(env "$@" 2>&1)"
  status=$?
  [ "${status}" -eq 2 ] || fail "${name} '${value}': exit status ${status}, expected 2: ${said}"
  [ "${said}" = "soak: ${name} is ${bounds[${name}]}, not \"${value}\"" ] ||
    fail "${name} '${value}' was not named with its bounds: ${said}"
  [ ! -e "${folder}/soak" ] || fail "${name} '${value}': the soak started"
}
declare -A bounds=(
  [SECONDS]="a whole number of seconds from 1 to 9999999"
  [SOAK_GAMES]="a number of games from 1 to 9999"
  [SOAK_RSS_SLACK_MB]="a whole number of megabytes from 0 to 999999"
)
# A build folder whose programs are stand-ins that cannot run: the soak takes it, and its runs stop
# at once.
stub="${folder}/build"
mkdir -p "${stub}/bin"
for program in gamehost testserver ostrel.dll battle.dll r3xtool; do
  : > "${stub}/bin/${program}"
done
soak=(bash "${repo}/scripts/soak.sh" "${stub}")
for seconds in abc 0 -3 1.5 1e3 "10 20" 12345678; do
  check SECONDS "${seconds}" "${soak[@]}" "${seconds}" "${folder}/soak"
done
for games in abc 0 -1 1.5 10000; do
  check SOAK_GAMES "${games}" SOAK_GAMES="${games}" "${soak[@]}" 1 "${folder}/soak"
done
for slack in abc -1 1.5 1000000 08; do
  check SOAK_RSS_SLACK_MB "${slack}" SOAK_RSS_SLACK_MB="${slack}" "${soak[@]}" 1 "${folder}/soak"
done

# A folder that another soak is using, held as a soak holds it: said, and nothing there touched.
mkdir "${folder}/soak"
echo "an earlier soak's samples" > "${folder}/soak/samples.tsv"
exec {lock}< "${folder}/soak"
flock -n "${lock}" || fail "the test cannot hold its own folder"
said="$(bash "${repo}/scripts/soak.sh" "${stub}" 1 "${folder}/soak" 2>&1)"
status=$?
[ "${status}" -eq 2 ] || fail "a folder in use: exit status ${status}, expected 2: ${said}"
[ "${said}" = "soak: another soak is using ${folder}/soak: this one stops and leaves it as it is" ] ||
  fail "a folder in use was not said: ${said}"
[ "$(ls "${folder}/soak")" = samples.tsv ] && [ "$(cat "${folder}/soak/samples.tsv")" = "an earlier soak's samples" ] ||
  fail "the folder in use was touched"

# A run that stops before its test server starts (this build's programs cannot run): the run
# fails with run-demo.sh's reason, and the soak ends with its verdict, not with an error of its own.
# Its one second has passed before the first run (as on a busy machine: the soak's start is made
# to take two), which is played all the same.
rm -rf "${folder}/soak"
printf '%s\n' "trap '[ \"\${BASH_COMMAND}\" != runs=0 ] || sleep 2' DEBUG" > "${folder}/slow_start.sh"
said="$(BASH_ENV="${folder}/slow_start.sh" bash "${repo}/scripts/soak.sh" "${stub}" 1 "${folder}/soak" 2>&1)"
status=$?
[ "${status}" -eq 1 ] || fail "a run without programs: exit status ${status}, expected 1: ${said}"
grep -q "^run 1: failed: run-demo: .*${stub}/bin/r3xtool: Permission denied; .*; status 1, 0 of 3 games drew frames, 0 server faults; no test server started; its files are in ${folder}/soak/failed-1$" <<< "${said}" ||
  fail "the run's failure and its reason were not said: ${said}"
grep -qx "result:        FAILED" <<< "${said}" || fail "no verdict: ${said}"
! grep -q "awk:" <<< "${said}" || fail "awk's error: ${said}"

# What a soak removes: only what soaks made in its folder. The folder of the run above is a
# soak's, taken again and its earlier run's files replaced; a file of the user's in it, or in a
# folder that no soak wrote, stays as it is while the soak plays there, and so does a user's file
# at a name the demo's data or a screen capture takes in the soak's demo folder. A user's file at
# one of the soak's own names, or a .soak of the user's, is named, and the soak stops before any
# run, and so is a "demo" that is not a folder (its runs' folder), or a FOLDER that cannot be made
# or written. A folder of the repository (here a copy's) is refused whatever it holds.
source "$(dirname "$0")/scripts_copy.sh"
copy_scripts
mkdir -p "${folder}/copy/data/demo" "${folder}/mine"
earlier="$(stat -c %y "${folder}/soak/failed-1/run.out")"
said="$(bash "${repo}/scripts/soak.sh" "${stub}" 1 "${folder}/soak" 2>&1)"
grep -q "^run 1: failed: " <<< "${said}" || fail "a soak's own folder was not taken again: ${said}"
[ "$(stat -c %y "${folder}/soak/failed-1/run.out")" != "${earlier}" ] ||
  fail "the earlier run's failed-1 was not replaced: ${said}"
mine="the user's own"
for file in soak/notes.txt soak/demo/config.dat soak/demo/mine.r3x soak/demo/zq000007.bmp \
  soak/failed-plans/plan.txt mine/notes.txt copy/data/demo/depot.txt taken/samples.tsv \
  listed/.soak; do
  mkdir -p "$(dirname "${folder}/${file}")"
  echo "${mine}" > "${folder}/${file}"
done
# A "demo" of the user's that is not a folder: a file, a link to a folder elsewhere (never
# followed) and a FIFO (never opened); a FOLDER that cannot be made (inside a file) or written (an
# immutable folder, which root cannot write either).
mkdir "${folder}/demofile" "${folder}/demolink" "${folder}/demofifo" "${folder}/target" "${folder}/fixed"
echo "${mine}" > "${folder}/demofile/demo"
echo "${mine}" > "${folder}/target/notes.txt"
ln -s "${folder}/target" "${folder}/demolink/demo"
mkfifo "${folder}/demofifo/demo"
echo "${mine}" > "${folder}/plain"
echo "${mine}" > "${folder}/fixed/notes.txt"
trap 'chattr -i "${folder}/fixed" 2> /dev/null; rm -rf "${folder}"' EXIT
chattr +i "${folder}/fixed" || fail "the test cannot make a folder that cannot be written (chattr +i)"
not_demo="not a folder: the soak's runs play in a folder of that name, so it stops and leaves the folder as it is: move it away, or give another FOLDER"
not_writable="the soak keeps its tables and its runs' files there: give a folder of your own for FOLDER"
# Each row: the folder given, the exit status, the line said (none: the run's failure), the files
# that must stay.
rows=(
  "soak|1||soak/notes.txt soak/demo/config.dat soak/demo/mine.r3x soak/demo/zq000007.bmp soak/failed-plans/plan.txt"
  "mine|1||mine/notes.txt"
  "taken|2|soak: ${folder}/taken/samples.tsv is not a file a soak made there (${folder}/taken/.soak lists theirs): the soak writes its own samples.tsv there, so it stops and leaves the folder as it is: move yours away, or give another FOLDER|taken/samples.tsv"
  "listed|2|soak: ${folder}/listed/.soak is a file of other lines, not a soak's list of its files: it is not the soak's to write, so it stops and leaves the folder as it is: move it away, or give an empty or new FOLDER|listed/.soak"
  "demofile|2|soak: ${folder}/demofile/demo is a file, ${not_demo}|demofile/demo"
  "demolink|2|soak: ${folder}/demolink/demo is a link, ${not_demo}|target/notes.txt"
  "demofifo|2|soak: ${folder}/demofifo/demo is a FIFO, ${not_demo}|"
  "plain/sub|2|soak: ${folder}/plain/sub is not a folder that $(id -un) can make, read and write: ${not_writable}|plain"
  "fixed|2|soak: ${folder}/fixed is not a folder that $(id -un) can make, read and write: ${not_writable}|fixed/notes.txt"
)
for row in "${rows[@]}"; do
  IFS='|' read -r given expected line files <<< "${row}"
  # Twice: the second soak removes what the first made, and only that.
  for _ in 1 2; do
    said="$(bash "${repo}/scripts/soak.sh" "${stub}" 1 "${folder}/${given}" 2>&1)"
    status=$?
    [ "${status}" -eq "${expected}" ] || fail "${given}: exit status ${status}, expected ${expected}: ${said}"
    if [ -n "${line}" ]; then
      [ "${said}" = "${line}" ] || fail "${given}: the user's file was not named: ${said}"
    else
      grep -q "^run 1: failed: " <<< "${said}" || fail "${given}: the soak did not play beside the user's files: ${said}"
    fi
    for file in ${files}; do
      [ "$(cat "${folder}/${file}" 2> /dev/null)" = "${mine}" ] || fail "${given}: ${file} was not kept: ${said}"
    done
  done
done
[ "$(ls -A "${folder}/listed")" = .soak ] || fail "a folder with the user's .soak changed: $(ls -A "${folder}/listed")"
[ "$(ls -A "${folder}/taken")" = samples.tsv ] ||
  fail "a folder with the user's samples.tsv changed: $(ls -A "${folder}/taken")"
for given in demofile demolink demofifo; do
  [ "$(ls -A "${folder}/${given}")" = demo ] || fail "a folder with the user's demo changed: $(ls -A "${folder}/${given}")"
done
[ -p "${folder}/demofifo/demo" ] && [ "$(ls -A "${folder}/target")" = notes.txt ] &&
  [ "$(ls -A "${folder}/fixed")" = notes.txt ] ||
  fail "the user's FIFO, a folder a link led to or the immutable folder changed: $(ls -lA "${folder}/demofifo" "${folder}/target" "${folder}/fixed")"
said="$(cd "${folder}/copy" && bash scripts/soak.sh "${stub}" 1 data 2>&1)"
status=$?
[ "${status}" -eq 2 ] || fail "a folder of the repository: exit status ${status}, expected 2: ${said}"
[ "${said}" = "soak: data is a folder of the repository ${folder}/copy, whose files are the project's: give a folder under ${folder}/copy/build or outside the repository" ] ||
  fail "a folder of the repository was not refused: ${said}"
[ "$(ls -A "${folder}/copy/data")" = demo ] && [ "$(cat "${folder}/copy/data/demo/depot.txt")" = "${mine}" ] ||
  fail "the repository's data folder changed: $(ls -AR "${folder}/copy/data")"
echo "ok"

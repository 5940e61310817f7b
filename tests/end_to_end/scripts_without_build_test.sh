#!/usr/bin/env bash
# The scripts without their build: each says which command builds it and ends with status 2, that
# of a wrong argument, rather than failing on the first program it cannot find. Given a build folder that is
# not there, or a file; given none, run from another folder than the repository's root, in a copy of the
# repository that has no build (the repository's own build folder is named, not one of the
# working folder's); given a build's bin/, one folder too deep, where the scripts that run the
# game say that it holds no programs and make nothing there. Besides, what the scripts say
# before they need a build: their usage at --help, a setting with spaces quoted, a tool missing
# from the PATH named, and a folder held by a game played by hand said as such. A BUILD or FOLDER
# whose name starts with "-" is taken as a name.
set -uo pipefail
repo="$1"
source "$(dirname "$0")/scratch.sh"
source "$(dirname "$0")/scripts_copy.sh"
copy_scripts
# Playing by hand headless, as on a desktop, rather than stopped for want of a display.
export ARENA_DISPLAY=headless
mkdir "${folder}/elsewhere"
echo "a user's file" > "${folder}/afile"
deep="${folder}/build/bin"
mkdir -p "${deep}"
for program in gamehost testserver ostrel.dll battle.dll r3xtool; do
  : > "${deep}/${program}"
done

# Each row: the script, the folder it runs from, its argument (none when empty), and the start of
# the line it must say, with status 2, that of a wrong argument.
rows=(
  "run-demo|${folder}|${folder}/nope|run-demo: there is no build folder ${folder}/nope: cmake --preset "
  "soak|${folder}|${folder}/nope|soak: there is no build folder ${folder}/nope: cmake --preset "
  "check-window|${folder}|${folder}/nope|check-window: there is no build folder ${folder}/nope: cmake --preset "
  "run-demo|${folder}|${folder}/afile|run-demo: ${folder}/afile is a file, not a build folder: cmake --preset "
  "play|${folder}|${folder}/afile|play: ${folder}/afile is a file, not a build folder: cmake --preset "
  "soak|${folder}|${folder}/afile|soak: ${folder}/afile is a file, not a build folder: cmake --preset "
  "check-window|${folder}|${folder}/afile|check-window: ${folder}/afile is a file, not a build folder: cmake --preset "
  "run-demo|${folder}/elsewhere||run-demo: there is no build folder ${folder}/copy/build/programs: cmake --preset "
  "soak|${folder}/elsewhere||soak: there is no build folder ${folder}/copy/build/asan-ubsan: cmake --preset "
  "check-window|${folder}/elsewhere||check-window: there is no build folder ${folder}/copy/build/programs: cmake --preset "
  "run-demo|${folder}|${deep}|run-demo: ${deep} holds no programs (${deep}/bin/gamehost is missing): "
  "play|${folder}|${deep}|play: ${deep} holds no programs (${deep}/bin/gamehost is missing): "
  "soak|${folder}|${deep}|soak: ${deep} holds no programs (${deep}/bin/gamehost is missing): "
  "check-window|${folder}|${deep}|check-window: ${deep} holds no programs (${deep}/bin/gamehost is missing): "
)
for row in "${rows[@]}"; do
  IFS='|' read -r script from argument said <<< "${row}"
  args=()
  [ -z "${argument}" ] || args=("${argument}")
  (cd "${from}" && bash "${folder}/copy/scripts/${script}.sh" "${args[@]}") > "${folder}/out.txt" 2>&1
  status=$?
  [ "${status}" -eq 2 ] || fail "${script}.sh ${argument} from ${from}: status ${status}, expected 2: $(cat "${folder}/out.txt")"
  [[ "$(cat "${folder}/out.txt")" == "${said}"* ]] ||
    fail "${script}.sh ${argument} from ${from} did not say \"${said}...\": $(cat "${folder}/out.txt")"
done
[ "$(ls "${deep}" | wc -l)" -eq 5 ] || fail "the scripts made files in ${deep}: $(ls "${deep}")"

# Names that start with "-" are names, never options of the commands that enter, make or remove
# them. A BUILD "-build", an empty folder, is looked in, and every script that takes a build says
# that it holds no programs and ends with status 2, that of a wrong argument. Each row: the script,
# its arguments after the build, and the start of the line it must say.
empty="${folder}/elsewhere/-build"
mkdir "${empty}"
rows=(
  "run-demo||run-demo: ${empty} holds no programs (${empty}/bin/gamehost is missing): "
  "play||play: ${empty} holds no programs (${empty}/bin/gamehost is missing): "
  "soak||soak: ${empty} holds no programs (${empty}/bin/gamehost is missing): "
  "check-window||check-window: ${empty} holds no programs (${empty}/bin/gamehost is missing): "
  "paced-cpu||paced-cpu: ${empty} holds no programs (${empty}/bin/gamehost is missing): "
  "sweep||sweep: ${empty} holds no sweep programs (bin/*_sweep): "
  "fuzz-smoke|2|fuzz-smoke: ${empty} holds no fuzz targets (bin/*_fuzz): "
)
for row in "${rows[@]}"; do
  IFS='|' read -r script arguments line <<< "${row}"
  said="$(cd "${folder}/elsewhere" && bash "${folder}/copy/scripts/${script}.sh" -build ${arguments} 2>&1)"
  status=$?
  [ "${status}" -eq 2 ] || fail "${script}.sh -build: status ${status}, expected 2: ${said}"
  [[ "${said}" == "${line}"* ]] || fail "${script}.sh -build did not say that the folder -build holds no programs: ${said}"
done
# A FOLDER "--help" of the demo's and "-s" of the soak's are made in the working folder, and the
# runs play there (their stand-in programs cannot run: each run fails at the folder's check).
said="$(cd "${folder}/elsewhere" && bash "${folder}/copy/scripts/run-demo.sh" "${folder}/build" --help 2>&1)"
[[ "${said}" == *"cannot check the demo's folder ${folder}/elsewhere/--help "* ]] ||
  fail "run-demo.sh did not play in the folder --help: ${said}"
said="$(cd "${folder}/elsewhere" && bash "${folder}/copy/scripts/soak.sh" "${folder}/build" 1 -s 2>&1)"
[ -f "${folder}/elsewhere/-s/.soak" ] && grep -q "^run 1: failed: " <<< "${said}" ||
  fail "soak.sh did not play in the folder -s: ${said}"
rm -rf -- "${folder}/elsewhere/-build" "${folder}/elsewhere/--help" "${folder}/elsewhere/-s"

# --help prints the script's usage and ends with status 0, whatever else is given, installing,
# building and checking nothing (the tools that would are stand-ins that say so).
for tool in cmake ctest apt-get dpkg-query clang-format git; do
  printf '#!/bin/sh\necho "%s was run" >> "%s/ran.txt"\nexit 1\n' "${tool}" "${folder}" > "${folder}/tools/${tool}"
  chmod +x "${folder}/tools/${tool}"
done
for script in run-demo soak play check-window paced-cpu fuzz-smoke sweep demo test check-readme \
  install-deps check-format; do
  said="$(cd "${folder}/elsewhere" && PATH="${folder}/tools:${PATH}" bash "${folder}/copy/scripts/${script}.sh" --help 2>&1)" ||
    fail "${script}.sh --help ended with status $?: ${said}"
  grep -Eq "^ *(Usage: )?${script}\.sh( |$)" <<< "${said}" || fail "${script}.sh --help printed no usage: ${said}"
  ! grep -q 'no build folder' <<< "${said}" || fail "${script}.sh --help was taken for a build folder: ${said}"
  [ ! -e "${folder}/ran.txt" ] || fail "${script}.sh --help ran $(cat "${folder}/ran.txt")"
done

# Arguments missing, too many or out of their bounds: named with the usage, status 2, nothing run.
# Each row: the script, its arguments, and the line it must say.
rows=(
  "fuzz-smoke||fuzz-smoke: give the build folder and the seconds each target runs: fuzz-smoke.sh BUILD_DIR SECONDS (for instance build/asan-ubsan 2)"
  "fuzz-smoke|${folder}/build 2|fuzz-smoke: ${folder}/build holds no fuzz targets (bin/*_fuzz): give the sanitized build (build/asan-ubsan), built with cmake --preset asan-ubsan && cmake --build --preset asan-ubsan"
  "fuzz-smoke|${folder}/build 0|fuzz-smoke: SECONDS is a whole number from 1 to 3600, not \"0\""
  "sweep||sweep: give the sanitized build's folder: sweep.sh BUILD (for instance build/sweep)"
  "sweep|${folder}/build|sweep: ${folder}/build holds no sweep programs (bin/*_sweep): give the sanitized build (build/sweep), built with cmake --preset sweep && cmake --build --preset sweep"
  "paced-cpu|${folder}/nope|paced-cpu: there is no build folder ${folder}/nope: cmake --preset default && cmake --build --preset default"
  "run-demo|a b c|run-demo: too many arguments (\"a b c\"): the usage is run-demo.sh [BUILD [FOLDER]] (--help says more)"
  "soak|a b c d|soak: too many arguments (\"a b c d\"): the usage is soak.sh [BUILD [SECONDS [FOLDER]]] (--help says more)"
  "play|a b|play: too many arguments (\"a b\"): the usage is play.sh [BUILD] (--help says more)"
  "demo|build|demo: too many arguments (\"build\"): the usage is demo.sh, with no argument (--help says more)"
  "test|build|test: too many arguments (\"build\"): the usage is test.sh, with no argument (--help says more)"
  "sweep|a b|sweep: too many arguments (\"a b\"): the usage is sweep.sh BUILD (--help says more)"
  "fuzz-smoke|a b c d|fuzz-smoke: too many arguments (\"a b c d\"): the usage is fuzz-smoke.sh BUILD_DIR SECONDS (--help says more)"
  "run-demo|${folder}/build ${folder}/a-file|run-demo: ${folder}/a-file is not a folder: give a folder for FOLDER (or none: the build's demo folder)"
  "run-demo|${folder}/build ${folder}/copy/data/demo|run-demo: ${folder}/copy/data/demo is a folder of the repository ${folder}/copy, whose files are the project's: give a folder under ${folder}/copy/build or outside the repository"
  "soak|${folder}/build 1 ${folder}/a-file|soak: ${folder}/a-file is not a folder: give an empty or new folder for FOLDER"
)
# A file given for the demo's or the soak's folder (the rows above).
: > "${folder}/a-file"
for row in "${rows[@]}"; do
  IFS='|' read -r script arguments line <<< "${row}"
  said="$(cd "${folder}/elsewhere" && PATH="${folder}/tools:${PATH}" bash "${folder}/copy/scripts/${script}.sh" ${arguments} 2>&1)"
  status=$?
  [ "${status}" -eq 2 ] || fail "${script}.sh ${arguments}: status ${status}, expected 2: ${said}"
  [ "${said}" = "${line}" ] || fail "${script}.sh ${arguments} did not say '${line}': ${said}"
  [ ! -e "${folder}/ran.txt" ] || fail "${script}.sh ${arguments} ran $(cat "${folder}/ran.txt")"
done
[ ! -e "${folder}/copy/data" ] || fail "run-demo.sh wrote into the repository: $(find "${folder}/copy/data")"

# A build folder of an empty name: said, with status 2, as a build folder not there. Each row: the
# script, its arguments after the build, and the command that builds what it runs.
for row in "play||cmake --preset programs" "sweep||cmake --preset sweep" \
  "run-demo||cmake --preset programs" "soak||cmake --preset asan-ubsan" \
  "check-window||cmake --preset programs" "paced-cpu||cmake --preset default" \
  "fuzz-smoke|2|cmake --preset asan-ubsan"; do
  IFS='|' read -r script arguments advice <<< "${row}"
  said="$(bash "${repo}/scripts/${script}.sh" '' ${arguments} 2>&1)"
  status=$?
  [ "${status}" -eq 2 ] || fail "${script}.sh '': status ${status}, expected 2: ${said}"
  [[ "${said}" == "${script}: the build folder given is an empty name: give the build folder, the one that holds bin/: ${advice}"* ]] ||
    fail "${script}.sh '' did not say that the build folder is an empty name: ${said}"
done

# A FOLDER or SECONDS of an empty name, which would otherwise be taken for the default: said, with
# status 2, nothing run.
for row in "run-demo||run-demo: the FOLDER given is an empty name: give a folder (or none: the build's demo folder)" \
  "soak|1|soak: the FOLDER given is an empty name: give an empty or new folder (or none: ${folder}/build/soak)" \
  "soak||soak: SECONDS is a whole number of seconds from 1 to 9999999, not \"\""; do
  IFS='|' read -r script seconds line <<< "${row}"
  given=("${folder}/build" ${seconds} "")
  said="$(bash "${repo}/scripts/${script}.sh" "${given[@]}" 2>&1)"
  status=$?
  [ "${status}" -eq 2 ] || fail "${script}.sh with an empty argument: status ${status}, expected 2: ${said}"
  [ "${said}" = "${line}" ] || fail "${script}.sh with an empty argument did not say '${line}': ${said}"
  [ ! -e "${folder}/ran.txt" ] || fail "${script}.sh with an empty argument ran $(cat "${folder}/ran.txt")"
done

# Each row: the script, its setting (NAME=value), and the line it must say with the value quoted,
# ending it with status 2 before anything is made: neither the play folder nor a file in the
# player's folder given to the demo. The build is a stand-in whose programs run (a test server
# that listens, a game that ends), so that a setting let through would play and leave its files.
source "$(dirname "$0")/stand_in_build.sh"
make_stand_in_build "${folder}/stand-in"
mkdir "${folder}/player"
echo "the player's notes" > "${folder}/player/notes.txt"
declare -A folder_given=([run-demo]="${folder}/player" [play]="" [check-window]="")
rows=(
  "run-demo|DEMO_ARENA=depot |run-demo: DEMO_ARENA is depot or arena, not \"depot \""
  "run-demo|DEMO_GAMES=1 2|run-demo: DEMO_GAMES is a number of games from 1 to 9999, not \"1 2\""
  "run-demo|DEMO_PORT= 80|run-demo: DEMO_PORT is a TCP port from 1 to 65535, not \" 80\""
  "play|PLAY_ARENA=arena |play: PLAY_ARENA is depot or arena, not \"arena \""
  "play|ARENA_DISPLAY=sdl |play: ARENA_DISPLAY is sdl or headless, not \"sdl \""
  "run-demo|ARENA_FRAME_FILE=${folder}|run-demo: ARENA_FRAME_FILE names ${folder}, a folder: name a file for the last frame (or none: frame.png in ${folder}/player)"
  "run-demo|TEST_SERVER_WAIT=0|run-demo: TEST_SERVER_WAIT is a number of seconds from 1 to 99999, not \"0\""
  "play|TEST_SERVER_WAIT=x|play: TEST_SERVER_WAIT is a number of seconds from 1 to 99999, not \"x\""
  "check-window|TEST_SERVER_WAIT=100000|check-window: TEST_SERVER_WAIT is a number of seconds from 1 to 99999, not \"100000\""
  "run-demo|DEMO_SERVER_SCRIPT=${folder}/none.txt|run-demo: DEMO_SERVER_SCRIPT names ${folder}/none.txt, which is not there: name the test server's script (or none: the demo's)"
)
for row in "${rows[@]}"; do
  IFS='|' read -r script setting said <<< "${row}"
  output="$(env "${setting}" bash "${repo}/scripts/${script}.sh" "${folder}/stand-in" ${folder_given[${script}]} 2>&1)"
  status=$?
  [ "${status}" -eq 2 ] || fail "${script}.sh with \"${setting}\": status ${status}, expected 2: ${output}"
  [ "${output}" = "${said}" ] || fail "${script}.sh with \"${setting}\" did not say '${said}': ${output}"
  [ ! -e "${folder}/stand-in/play" ] && [ "$(ls -A "${folder}/player")" = notes.txt ] ||
    fail "${script}.sh with \"${setting}\" made files: $(ls -A "${folder}/stand-in/play" "${folder}/player" 2>&1)"
done

# A tool missing from the PATH (here a PATH of every other tool of the system's): named.
for tool in flock sed; do
  mkdir "${folder}/without-${tool}"
  find /usr/sbin /usr/bin -maxdepth 1 ! -type d ! -name "${tool}" -exec ln -sf -t "${folder}/without-${tool}" {} +
  for script in run-demo soak play; do
    output="$(PATH="${folder}/without-${tool}" bash "${repo}/scripts/${script}.sh" "${folder}/build" 2>&1)" &&
      fail "${script}.sh went on without ${tool}"
    [ "${output}" = "${script}: ${tool}, which this script uses, is not on the PATH: install it" ] ||
      fail "${script}.sh without ${tool} did not name it: ${output}"
  done
done

# A folder that a game played by hand holds (a stand-in of scripts/play.sh that holds it as the
# script does): the demo and the soak there name what holds it.
held="${folder}/play"
trap 'kill "${hand:-}" 2> /dev/null; rm -rf "${folder}"' EXIT
hold_as_played_by_hand "${held}" "${folder}/hand"
declare -A arguments=([run-demo]="${held}" [soak]="1 ${held}")
for script in run-demo soak; do
  output="$(bash "${repo}/scripts/${script}.sh" "${folder}/build" ${arguments[${script}]} 2>&1)" &&
    fail "${script}.sh went on in a folder held by a game played by hand"
  [ "${output}" = "${script}: a game played by hand (scripts/play.sh, process ${hand}) is using ${held}: this one stops and leaves it as it is" ] ||
    fail "${script}.sh did not say that a game played by hand holds the folder: ${output}"
done
# What a run killed outright left holding its folder (stand-ins that hold it as they inherit it):
# the game of a run of the demo, and a soak's run of the demo in FOLDER/demo that no soak started
# any more. Each is named as left by a run that has ended, with what to do.
left="${folder}/left"
mkdir -p "${left}/game" "${left}/soak/demo" "${left}/scripts"
printf '%s\n' '#!/bin/bash' 'exec 9< "$1"' 'flock -n 9 || exit 1' 'echo held' 'while :; do sleep 1; done' > "${left}/gamehost"
cp "${left}/gamehost" "${left}/scripts/run-demo.sh"
chmod +x "${left}/gamehost"
"${left}/gamehost" "${left}/game" > "${left}/game.out" 2>&1 &
game=$!
bash "${left}/scripts/run-demo.sh" "${left}/soak" "${left}/soak/demo" > "${left}/run.out" 2>&1 &
run=$!
trap 'kill "${hand}" "${game}" "${run}" 2> /dev/null; rm -rf "${folder}"' EXIT
for _ in $(seq 1 3000); do
  grep -q held "${left}/game.out" && grep -q held "${left}/run.out" && break
  sleep 0.1
done
rows=(
  "run-demo|${left}/game|run-demo: the programs of a run that has ended (gamehost, process ${game}) are using ${left}/game: this one stops and leaves it as it is: wait for their end (they end with their match), or stop them: kill ${game}"
  "soak|1 ${left}/soak|soak: a run of the demo left by a soak that has ended (scripts/run-demo.sh, process ${run}) is using ${left}/soak: this one stops and leaves it as it is: wait for its end (it ends with its match), or stop it: kill ${run}"
)
for row in "${rows[@]}"; do
  IFS='|' read -r script given line <<< "${row}"
  output="$(bash "${repo}/scripts/${script}.sh" "${folder}/build" ${given} 2>&1)" &&
    fail "${script}.sh went on in a folder held by what a run that has ended left"
  [ "${output}" = "${line}" ] || fail "${script}.sh did not say what holds the folder and what to do: ${output}"
done
echo "ok"

#!/usr/bin/env bash
# The scripts without their build: each says which command builds it and ends with a non-zero
# status, rather than failing on the first program it cannot find. Given a build folder that is
# not there; given none, run from another folder than the repository's root, in a copy of the
# repository that has no build (the repository's own build folder is named, not one of the
# working folder's); given a build's bin/, one folder too deep, where the scripts that run the
# game say that it holds no programs and make nothing there.
set -uo pipefail
repo="$1"
source "$(dirname "$0")/scratch.sh"
source "$(dirname "$0")/scripts_copy.sh"
copy_scripts
# Playing by hand headless, as on a desktop, rather than stopped for want of a display.
export ARENA_DISPLAY=headless
mkdir "${folder}/elsewhere"
deep="${folder}/build/bin"
mkdir -p "${deep}"
for program in gamehost testserver ostrel.dll battle.dll r3xtool; do
  : > "${deep}/${program}"
done

# Each row: the script, the folder it runs from, its argument (none when empty), and the start of
# the line it must say.
rows=(
  "run-demo|${folder}|${folder}/nope|run-demo: there is no build folder ${folder}/nope: cmake --preset "
  "soak|${folder}|${folder}/nope|soak: there is no build folder ${folder}/nope: cmake --preset "
  "check-window|${folder}|${folder}/nope|check-window: there is no build folder ${folder}/nope: cmake --preset "
  "run-demo|${folder}/elsewhere||run-demo: there is no build folder ${folder}/copy/build/programs: cmake --preset "
  "soak|${folder}/elsewhere||soak: there is no build folder ${folder}/copy/build/asan-ubsan: cmake --preset "
  "check-window|${folder}/elsewhere||check-window: there is no build folder ${folder}/copy/build/programs: cmake --preset "
  "run-demo|${folder}|${deep}|run-demo: ${deep} holds no programs (${deep}/bin/gamehost is missing): "
  "play|${folder}|${deep}|play: ${deep} holds no programs (${deep}/bin/gamehost is missing): "
)
for row in "${rows[@]}"; do
  IFS='|' read -r script from argument said <<< "${row}"
  args=()
  [ -z "${argument}" ] || args=("${argument}")
  if (cd "${from}" && bash "${folder}/copy/scripts/${script}.sh" "${args[@]}") > "${folder}/out.txt" 2>&1; then
    fail "${script}.sh ${argument} went on without its build"
  fi
  [[ "$(cat "${folder}/out.txt")" == "${said}"* ]] ||
    fail "${script}.sh ${argument} from ${from} did not say \"${said}...\": $(cat "${folder}/out.txt")"
done
[ "$(ls "${deep}" | wc -l)" -eq 5 ] || fail "the scripts made files in ${deep}: $(ls "${deep}")"
echo "ok"

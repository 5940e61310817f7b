#!/usr/bin/env bash
# The build's demo data damaged or missing, in a build folder of the test's own (its programs the
# build's, its demo data copies): the demo names the file, removes the damaged one so that the
# demo's data target makes it again, and leaves no link in the build's demo folder, least of all
# one to itself; a link to itself that an earlier run left is removed. A library of the build cut
# short is named as such.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
real="${build}"
build="${folder}/build"
mkdir -p "${build}/demo"
ln -s "${real}/bin" "${build}/bin"
cp "${real}"/demo/*.r3x "${real}"/demo/*.amp "${real}"/demo/*.bmp "${build}/demo/"
demo="${build}/demo"
# Runs the demo in the build's own demo folder.
run_build_demo() {
  output="$(env "$@" bash "${repo}/scripts/run-demo.sh" "${build}" 2>&1)"
  status=$?
}
advice="run-demo: the demo's folder ${demo} is not whole: build the demo's data again (cmake --build ${build} --target demo_arena)"

rm "${demo}/Design.r3x"
head -c 3000 "${real}/demo/game.r3x" > "${demo}/game.r3x"
run_build_demo DEMO_PORT=1
expect_status 1
expect "run-demo: ${demo}/Design.r3x is missing"
grep -q "^run-demo: ${demo}/game.r3x is damaged: " <<< "${output}" || fail "game.r3x not named"
expect "run-demo: ${demo}/game.r3x is removed, so that its build makes it again"
expect "${advice}"
[ -e "${demo}/game.r3x" ] && fail "the damaged game.r3x stayed"
[ -L "${demo}/Design.r3x" ] && fail "a link was left in the build's demo folder"

# A link to itself, as an earlier run left it: removed, and the file named missing.
ln -s "${demo}/Design.r3x" "${demo}/Design.r3x"
run_build_demo DEMO_PORT=1
expect_status 1
expect "run-demo: ${demo}/Design.r3x is missing"
[ -L "${demo}/Design.r3x" ] && fail "the link to itself stayed"

# A library of the build's programs cut short, which the system's loader meets as a bus error:
# the library is named, and the programs' build given as the mend, not the demo's data.
rm "${build}/bin"
mkdir "${build}/bin"
for program in gamehost testserver ostrel.dll battle.dll r3xtool; do
  cp "${real}/bin/${program}" "${build}/bin/"
done
head -c 100000 "${real}/bin/libplatform.so" > "${build}/bin/libplatform.so"
run_build_demo DEMO_PORT=1
expect_status 1
grep -qx "run-demo: ${build}/bin/libplatform.so is cut short, so ${build}/bin/r3xtool cannot check the demo's folder ${demo} (status [0-9]*): build the programs again (cmake --build ${build})" <<< "${output}" ||
  fail "the cut library was not named"
grep -q "build the demo's data again" <<< "${output}" && fail "building the demo's data is given as the mend"
echo "ok"

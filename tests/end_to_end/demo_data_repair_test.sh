#!/usr/bin/env bash
# The build's demo data damaged or missing, in a build folder of the test's own (its programs the
# build's, its demo data copies): the demo names the file, removes the damaged one so that the
# demo's data target makes it again, and leaves no link in the build's demo folder, least of all
# one to itself; a link to itself that an earlier run left is removed.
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
echo "ok"

# What the demo's end-to-end tests share; sourced with the repository and the build folder:
# `folder`, a fresh folder removed at exit; `run_demo`, which runs scripts/run-demo.sh into it;
# `fail` and `expect`, which judge its summary; `wait_for_server`, which waits for a message the
# test server received; `endless`, the settings of a match that never ends by itself (its input
# script `endless_input` and its server's script); `make_own_build`, a
# build folder of the test's own; `start_session` and `interrupt_session`, which run a script as
# a terminal does and press Ctrl-C; `start_held_window_check`, the window's check held while its
# game plays.
repo="$1"
build="$2"
folder="$(mktemp -d)"
trap 'end_session; rm -rf "${folder}"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# Runs the demo with the given environment settings (NAME=value ...), keeping what it printed in
# `output` and its exit status in `status`.
run_demo() {
  output="$(env "$@" bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}" 2>&1)"
  status=$?
}
fail() {
  echo "FAIL: $1" >&2
  echo "${output}" >&2
  exit 1
}
# The exit status must be $1.
expect_status() {
  [ "${status}" -eq "$1" ] || fail "exit status ${status}, expected $1"
}
# The output must hold the line $1 exactly.
expect() {
  grep -qxF -- "$1" <<< "${output}" || fail "missing line: $1"
}

# A match that nothing ends until the test does, however slowly a busy machine lets the test
# look: an input script, in `endless_input`, that plays the demo's own steps up to its first
# leaving of the design screen and no further, and the demo's server script without the quit
# that follows the destruction of the player's tank (its hits destroy it whatever the input), in
# `endless_server`; `endless` holds both settings for run-demo.sh (the soak passes them on).
endless_input="${folder}/endless_input.txt"
sed '/^wait closed design_screen /q' "${repo}/data/demo/input.txt" > "${endless_input}"
grep -q '^wait closed design_screen ' "${endless_input}" ||
  { echo "FAIL: the demo's input script never leaves the design screen" >&2; exit 1; }
endless_server="${folder}/endless_server.txt"
quit='^at [0-9]* after MSG_TANK_DESTROYED tcp KIND_SESSION MSG_QUIT$'
grep -q "${quit}" "${repo}/data/demo/depot.txt" ||
  { echo "FAIL: the demo's server script has no quit after the tank's destruction" >&2; exit 1; }
grep -v "${quit}" "${repo}/data/demo/depot.txt" > "${endless_server}"
endless=(ARENA_INPUT_SCRIPT="${endless_input}" DEMO_SERVER_SCRIPT="${endless_server}")

# wait_for_server TRANSPORT TYPE WHY: waits (9000 naps) until the test server's log of the run in
# `folder` (in the run's own folder while it runs) shows a message of TYPE received over TRANSPORT
# (tcp or udp); one that never comes fails the test with WHY and the session's output.
wait_for_server() {
  local line="^ *[0-9]* $1 .* $2 "
  for _ in $(seq 1 9000); do
    grep -qs "${line}" "${folder}/server.log" "${folder}"/.run-demo-game.*/server.log && return 0
    sleep 0.1
  done
  output="$(cat "${folder}/session.out")"
  fail "$3"
}

# A build folder of its own, folder/$1, in `own_build`: the build's programs, and a demo folder
# of links to the demo data that the game reads.
make_own_build() {
  own_build="${folder}/$1"
  mkdir -p "${own_build}/demo"
  ln -s "${build}/bin" "${own_build}/bin"
  source "${repo}/scripts/lib/arena.sh"
  choose_arena test DEMO_ARENA ""
  for file in "${game_files[@]}"; do
    ln -s "${build}/demo/${file}" "${own_build}/demo/${file}"
  done
}

# The window's check of `own_build` started as a terminal runs it, and held in its first look at
# the game's window by a stand-in of ImageMagick's import that waits as long as the check (the
# leader of its process group) runs: returns once the check is held there with its game playing,
# so that what the test then sends the check comes while it runs, however late the test sees it.
start_held_window_check() {
  local held="${folder}/held-check"
  mkdir -p "${held}"
  printf '#!/bin/sh\n: > "%s/started"\ngroup=$(ps -o pgid= -p $$)\nwhile kill -0 $group 2> /dev/null; do sleep 0.1; done\n' \
    "${held}" > "${held}/import"
  chmod +x "${held}/import"
  start_session env PATH="${held}:${PATH}" bash "${repo}/scripts/check-window.sh" "${own_build}"
  for _ in $(seq 1 6600); do
    [ ! -e "${held}/started" ] || break
    pgrep -s "${session}" > /dev/null || break
    sleep 0.1
  done
  output="$(cat "${folder}/session.out")"
  [ -e "${held}/started" ] || fail "the check did not look at the game's window within 660 s"
  pgrep -f "${own_build}/bin/gamehost" > /dev/null || fail "no game played while the check looked at its window"
}

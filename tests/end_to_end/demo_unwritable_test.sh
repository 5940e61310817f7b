#!/usr/bin/env bash
# The demo in a folder that cannot be written whole. One row a run: "limit" (the default), a
# file-size limit that the frame picture and a screen capture exceed (as a full disk would stop
# them): the summary says that the folder could not be written and why, beside the missing
# capture and the frame file that could not be kept, rather than a frame "none shown". "full", an
# almost full disk (8 KB left, on a file system of the test's own in a mount namespace of its
# own, once it holds the copies of the demo's data): the test server's log and the front end's are cut short, the summary says so, and its
# result names the folder, rather than a game that "did not get as far as it should" beside "in
# the arena: yes", or an input script "played to its end".
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
row="${3:-limit}"

case "${row}" in
  limit)
    # 50 KB: the log, the configuration and the test server's log fit, the last frame's picture
    # and the capture do not.
    # The folder takes the copies of the demo's data first (a run against a port where nothing
    # listens): under the limit they could not be made, and the run would end there.
    run_demo DEMO_PORT=1 ARENA_INPUT_SCRIPT=
    output="$(ulimit -f 50 && bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}" 2>&1)"
    status=$?
    expect_status 1
    why="File too large: the file-size limit (ulimit -f) is 50 KB"
    expect "last frame:    not kept: the game could not write it (File too large)"
    expect "folder:        ${folder} could not be written: ${why}"
    expect "result:        the match is missing: captures (${folder} could not be written: ${why})"
    [ -z "$(find "${folder}" -maxdepth 1 -name '.run-demo-*')" ] || fail "the trial write's file stayed"
    ;;
  full)
    if ! unshare -rm true 2> /dev/null; then
      echo "the full disk is left out: this user cannot make a mount namespace (unshare -rm)"
      echo "ok"
      exit 0
    fi
    disk="${folder}/disk"
    mkdir "${disk}"
    # Four megabytes, which take the copies of the demo's data (a run against a port where nothing
    # listens makes them: on a full disk they could not be made, and the run would end there; the
    # rest of what it wrote is removed), then filled but for 8 KB.
    output="$(unshare -rm bash -c 'mount -t tmpfs -o size=4m tmpfs "$1" && mkdir "$1/demo" &&
      { DEMO_PORT=1 ARENA_INPUT_SCRIPT= bash "$2/scripts/run-demo.sh" "$3" "$1/demo" > /dev/null 2>&1; true; } &&
      find "$1/demo" -maxdepth 1 -type f ! -name "*.r3x" ! -name "*.amp" ! -name "*.bmp" ! -name .game-data -delete &&
      head -c $(($(df --output=avail -B1 "$1" | tail -n 1) - 8 * 1024)) /dev/zero > "$1/filler" &&
      bash "$2/scripts/run-demo.sh" "$3" "$1/demo"' - "${disk}" "${repo}" "${build}" 2>&1)"
    status=$?
    expect_status 1
    why="No space left on device"
    expect "folder:        ${disk}/demo could not be written: ${why}"
    grep -qx "records:       .*server\.log.* cut short (${disk}/demo could not be written: ${why}): the lines below say what they hold" <<< "${output}" ||
      fail "the summary does not say that the test server's log is cut short"
    grep -qx "result:        the run's records are cut short (.*): ${disk}/demo could not be written: ${why}" <<< "${output}" ||
      fail "the result does not name the folder that could not be written"
    grep -q "^input script:  played to its end" <<< "${output}" &&
      fail "the input script is said to have played to its end"
    grep -q "^destroyed:     no$" <<< "${output}" && fail "the tank is said not to have been destroyed"
    ;;
  *) fail "no row ${row}" ;;
esac
echo "ok"

#!/usr/bin/env bash
# The demo under a file-size limit that the frame picture and a screen capture exceed (as a full
# disk would stop them): the summary says that the folder could not be written and why, beside
# the missing capture and the frame file that could not be kept, rather than a frame "none shown".
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

# 50 KB: the log, the configuration and the test server's log fit, the last frame's picture and
# the capture do not.
output="$(ulimit -f 50 && bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}" 2>&1)"
status=$?
expect_status 1
why="File too large: the file-size limit (ulimit -f) is 50 KB"
expect "last frame:    not kept: ${folder}/frame.png could not be written: File too large"
expect "folder:        ${folder} could not be written: ${why}"
expect "result:        the match is missing: captures (${folder} could not be written: ${why})"
[ -z "$(find "${folder}" -maxdepth 1 -name '.run-demo-*')" ] || fail "the trial write's file stayed"
echo "ok"

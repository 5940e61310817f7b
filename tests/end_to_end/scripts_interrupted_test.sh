#!/usr/bin/env bash
# Ctrl-C ends a script that runs the game at once, with its game and test server, as a terminal
# sends it to the foreground process group (a TERM or a HUP in its set-up too): the demo (whose
# summary says so, the player's "config.dat" as it was and the run's folder of the game removed),
# the soak, playing by hand and the window's check (in a build folder of the test's own, so that
# its play folder is the test's). Each is interrupted once the game runs; the demo's and the
# soak's game in a match that does not end by itself, so that it still runs then. A TERM or HUP
# sent to the script's group ends it with its own line alone, never a line of bash's of a command
# or job ("Hangup", "Terminated", "line N: PID Killed ..."): in its wait for the test server, between
# the soak's runs, once its guard has ended, in a command of its set-up (the demo, the soak, the
# paced measure), and while the fuzz targets or the sweep programs run (status 130 there too); the
# README's check, interrupted while it waits for a line, ends that line with it, and the paced
# measure, interrupted in its measurement, leaves nothing running.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

# expect_once LINE: the output holds LINE once, and no line of a tool of the script's clean-up
# (which would say that it ran twice, the second time on what the first had removed).
expect_once() {
  [ "$(grep -cxF -- "$1" <<< "${output}")" -eq 1 ] || fail "not once: $1"
  ! grep -qE '^(find|rm|rmdir|mv|mkdir): ' <<< "${output}" ||
    fail "a tool of the clean-up said: $(grep -E '^(find|rm|rmdir|mv|mkdir): ' <<< "${output}")"
}

# Interrupted in its set-up, before its run's own trap is armed, at each moment it looks for its
# own folders (a stand-in of dirname that waits to be ended at its Nth call, N = 1, 2, ... until the
# script gets through them all, when its TEST_SERVER_WAIT of 0 ends it with status 2 before anything
# starts; SOAK_GAMES for the soak, which starts no test server itself; the other scripts end so at
# their arguments: the sweep's and the fuzz targets' build that is not there, the paced measure's
# SECONDS of 0, the README's check given one): each script ends with status 130 and its line,
# whichever of the three signals comes.
mkdir -p "${folder}/waiting"
printf '%s\n' '#!/bin/sh' 'calls=$(($(cat "${WAITING}/calls") + 1))' 'echo "${calls}" > "${WAITING}/calls"' \
  '[ "${calls}" != "${WAIT_AT}" ] || { : > "${WAITING}/started" && exec sleep 600; }' \
  'PATH="${PATH#*:}" exec dirname "$@"' > "${folder}/waiting/dirname"
chmod +x "${folder}/waiting/dirname"
for row in run-demo:TERM soak:HUP play:TERM check-window:INT run-demo:INT play:INT sweep:TERM \
  fuzz-smoke:HUP paced-cpu:HUP check-readme:INT; do
  script="${row%%:*}"
  arguments=("${build}")
  line="${script}: interrupted"
  case "${script}" in
    sweep) line="sweep.sh: interrupted: the sweep programs are stopped"; arguments=("${folder}/none") ;;
    fuzz-smoke) line="fuzz-smoke: interrupted: the fuzz targets are stopped"; arguments=("${folder}/none" 1) ;;
    paced-cpu) line="paced-cpu: interrupted: the demo is stopped"; arguments+=(0) ;;
    check-readme) line="check-readme: interrupted: the lines running are stopped" ;;
  esac
  for at in $(seq 1 20); do
    rm -f "${folder}/waiting/started"
    echo 0 > "${folder}/waiting/calls"
    start_session env PATH="${folder}/waiting:${PATH}" WAITING="${folder}/waiting" WAIT_AT="${at}" \
      TEST_SERVER_WAIT=0 SOAK_GAMES=0 bash "${repo}/scripts/${script}.sh" "${arguments[@]}"
    wait_for_file "${folder}/waiting/started"
    if [ ! -e "${folder}/waiting/started" ]; then
      wait_session_end "its set-up"
      expect_status 2
      break
    fi
    kill "-${row#*:}" -- "-${session}"
    wait_session_end "its ${row#*:} at the call ${at} of dirname"
    expect_status 130
    expect "${line}"
    ! grep -qxE 'Terminated|Hangup' <<< "${output}" || fail "bash's line of what the ${row#*:} ended"
  done
done

printf 'the player'"'"'s configuration\n' > "${folder}/config.dat"
cp "${folder}/config.dat" "${folder}/expected.dat"
start_session env "${endless[@]}" bash "${repo}/scripts/run-demo.sh" \
  "${build}" "${folder}"
wait_in_session 600 gamehost
sleep 1
interrupt_session
expect_status 130
expect "result:        interrupted: the game and the test server are stopped"
cmp -s "${folder}/config.dat" "${folder}/expected.dat" || fail "the player's config.dat changed"
[ -z "$(find "${folder}" -maxdepth 1 -name '.run-demo-*')" ] || fail "the run's folder of the game stayed"

start_session env "${endless[@]}" bash "${repo}/scripts/soak.sh" \
  "${build}" 600 "${folder}/soak"
wait_in_session 600 gamehost
sleep 1
interrupt_session
expect_status 130
expect "== soak: interrupted in run 1; the game and the test server are stopped"

# Playing by hand (headless) with a game that no longer runs (stopped): Ctrl-C kills it 10 s after
# its TERM, and says so, rather than waiting for it for ever.
make_own_build played
start_session env ARENA_DISPLAY=headless SDL_AUDIODRIVER=dummy ARENA_INPUT_SCRIPT= \
  bash "${repo}/scripts/play.sh" "${own_build}"
wait_in_session 660 gamehost
game="$(pgrep -s "${session}" -x gamehost)"
kill -STOP "${game}"
# Each of the game's threads stops in its turn; a headless game leaves Ctrl-C and TERM to end it,
# so that either, reaching a thread not yet stopped, would end the game at once.
for _ in $(seq 1 600); do
  running="$(awk '{ sub(/.*\) /, ""); if ($1 != "T") print }' "/proc/${game}/task/"*/stat 2> /dev/null)"
  [ -n "${running}" ] || break
  sleep 0.1
done
[ -z "${running}" ] || fail "the game did not stop within 60 s of its STOP"
interrupt_session
expect_status 130
expect "play: the game had not ended 10 s after its TERM (stopped or hung): it is killed"
expect_once "play: interrupted: the game and the test server are stopped"

# The window's check needs a virtual display and its tools.
if command -v Xvfb xdotool import > /dev/null && /usr/bin/python3 -c "import Xlib" 2> /dev/null; then
  make_own_build window
  # play.sh writes and loads the test server's long script before the game starts. The display,
  # play.sh and so the game run in sessions of their own, out of the Ctrl-C's reach: found by
  # what they run, and each must be gone once the check has ended.
  start_held_window_check
  started="$(pgrep -P "${session}"; pgrep -f "${own_build}/")"
  interrupt_session
  expect_status 130
  expect_once "check-window: interrupted: the game, the test server and the display are stopped"
  left="$(for pid in ${started}; do ps -o pid=,args= -p "${pid}"; done)"
  [ -z "${left}" ] || fail "still running once the check had ended: ${left}"
else
  echo "the window's check is left out: Xvfb, xdotool, import or python3's Xlib is missing"
fi
# A Ctrl-C that bash loses (a child it forks for a command substitution takes the INT before it
# drops the script's traps, whose own trap then never runs) still ends each script before it
# starts what lasts: stood in for by the INT sent to every process of the script's group but the
# script, while a stand-in program holds the script just before it starts its game (run-demo,
# play) or its display (check-window), or its run (soak). Each ends with status 130 and its line, and what it was about to
# start never starts.
mkdir -p "${folder}/holding"
lost_rows=("run-demo|grep|*blanks*|gamehost|result:        interrupted: the game and the test server are stopped"
  "play|mkfifo|*|gamehost|play: interrupted: the game and the test server are stopped"
  "soak|rm|*/run.out|gamehost|== soak: interrupted in run 1; the game and the test server are stopped")
if command -v Xvfb xdotool import > /dev/null && /usr/bin/python3 -c "import Xlib" 2> /dev/null; then
  lost_rows+=("check-window|mkdir|*/play|Xvfb|check-window: interrupted: the game, the test server and the display are stopped")
fi
for row in "${lost_rows[@]}"; do
  IFS='|' read -r script held pattern starts line <<< "${row}"
  rm -rf "${folder}/holding"/*
  stand_in_held "${folder}/holding" "${held}" "${pattern}"
  case "${script}" in
    run-demo) arguments=("${endless[@]}" bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}/lost") ;;
    soak) arguments=("${endless[@]}" bash "${repo}/scripts/soak.sh" "${build}" 600 "${folder}/lost-soak") ;;
    play) make_own_build lost-play
      arguments=(ARENA_DISPLAY=headless SDL_AUDIODRIVER=dummy ARENA_INPUT_SCRIPT= bash "${repo}/scripts/play.sh" "${own_build}") ;;
    *) make_own_build lost-window
      arguments=(bash "${repo}/scripts/check-window.sh" "${own_build}") ;;
  esac
  start_held "${folder}/holding" "${script}.sh ended before its ${held} held it" "${arguments[@]}"
  for pid in $(pgrep -s "${session}"); do
    [ "${pid}" = "${session}" ] || kill -INT "${pid}" 2> /dev/null || true
  done
  : > "${folder}/holding/go"
  for _ in $(seq 1 6000); do
    pgrep -s "${session}" > /dev/null || break
    if pgrep -s "${session}" -x "${starts}" > /dev/null || pgrep -P "${session}" -x "${starts}" > /dev/null; then
      interrupt_session
      fail "${script}.sh started ${starts} after the Ctrl-C that it lost"
    fi
    sleep 0.1
  done
  wait_session_end "the Ctrl-C that ${script}.sh lost"
  expect_status 130
  expect "${line}"
done
# A HUP sent to the script's group (a closed terminal) while the script naps in its wait for the
# test server to listen (scripts/lib/test_server.sh): the nap ends unsaid, and the script with its
# own line alone, never bash's "Hangup". Stood in for by a sed that never finds the server's line
# and a sleep that holds the first nap until the HUP ends it (and no later one: the clean-up's naps
# in its wait for the test server to end run with the signals ignored).
mkdir -p "${folder}/napping"
printf '%s\n' '#!/bin/sh' 'case "$*" in *"listening on"*) exit 0;; esac' \
  'PATH="${PATH#*:}" exec sed "$@"' > "${folder}/napping/sed"
printf '%s\n' '#!/bin/sh' '[ "$*" != 0.1 ] || [ -e "${NAPPING}/held" ] || { : > "${NAPPING}/held" && exec sleep 600; }' \
  'PATH="${PATH#*:}" exec sleep "$@"' > "${folder}/napping/sleep"
chmod +x "${folder}/napping/sed" "${folder}/napping/sleep"
make_own_build napping-play
for row in "run-demo|result:        interrupted: the game and the test server are stopped" \
  "play|play: interrupted: the game and the test server are stopped"; do
  script="${row%%|*}"
  rm -f "${folder}/napping/held"
  case "${script}" in
    run-demo) arguments=(bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}/napping-demo") ;;
    play) arguments=(ARENA_DISPLAY=headless SDL_AUDIODRIVER=dummy ARENA_INPUT_SCRIPT= bash "${repo}/scripts/play.sh" "${own_build}") ;;
  esac
  mkdir -p "${folder}/napping-demo"
  start_held "${folder}/napping" "${script}.sh ended before it napped in its wait for the test server" \
    NAPPING="${folder}/napping" "${arguments[@]}"
  kill -HUP -- "-${session}"
  wait_session_end "its HUP in the wait for the test server"
  expect_status 130
  expect "${row#*|}"
  ! grep -qxE 'Terminated|Hangup' <<< "${output}" || fail "bash's line of what the HUP ended in ${script}.sh's nap"
done

# The guard of a script (scripts/lib/guard.sh) ended while the script runs, as end_guard's KILL ends
# it (or the out-of-memory killer's), and reaped by bash before any wait for it: bash says nothing
# of it ("line N: PID Killed ..."), then or when the script ends at a HUP with its own line. The
# script is held by a stand-in (that takes no signal) after its guard has started; the guard,
# the process of the session that leads a group of its own, is killed meanwhile.
mkdir -p "${folder}/guarded"
guard_rows=("play|mkfifo|*|play: interrupted: the game and the test server are stopped"
  "soak|rm|*/run.out|== soak: interrupted in run 1; the game and the test server are stopped")
for row in "${guard_rows[@]}"; do
  IFS='|' read -r script held pattern line <<< "${row}"
  rm -rf "${folder}/guarded"/*
  stand_in_held "${folder}/guarded" "${held}" "${pattern}"
  case "${script}" in
    play) make_own_build guarded-play
      arguments=(ARENA_DISPLAY=headless SDL_AUDIODRIVER=dummy ARENA_INPUT_SCRIPT= bash "${repo}/scripts/play.sh" "${own_build}") ;;
    soak) arguments=("${endless[@]}" bash "${repo}/scripts/soak.sh" "${build}" 600 "${folder}/guarded-soak") ;;
  esac
  start_held "${folder}/guarded" "${script}.sh ended before its ${held} held it" "${arguments[@]}"
  guard="$(ps -o pid=,pgid= -s "${session}" | awk -v session="${session}" '$1 == $2 && $1 != session { print $1 }')"
  [ -n "${guard}" ] || { interrupt_session; fail "${script}.sh has no guard in a group of its own"; }
  kill -KILL "${guard}"
  for _ in $(seq 1 6000); do
    [ -e "/proc/${guard}" ] || break
    sleep 0.1
  done
  kill -HUP -- "-${session}"
  : > "${folder}/guarded/go"
  wait_session_end "its HUP once its guard was killed"
  expect_status 130
  expect "${line}"
  ! grep -qE 'Killed' <<< "${output}" || fail "bash's line of the guard's end"
done
# A TERM sent to the soak's group between its runs (a build of stand-ins, whose runs end at once
# and fail), while the soak removes the files of its run before: the soak ends with its own line
# alone, never bash's "Terminated". Stood in for by an rm that holds that removal until the TERM
# ends it.
source "$(dirname "$0")/stand_in_build.sh"
make_stand_in_build "${folder}/stand-in"
mkdir -p "${folder}/between"
printf '%s\n' '#!/bin/sh' 'case "$*" in */between-soak/demo/frontend.log) : > "${BETWEEN}/held" && exec sleep 600;; esac' \
  'PATH="${PATH#*:}" exec rm "$@"' > "${folder}/between/rm"
chmod +x "${folder}/between/rm"
start_held "${folder}/between" "soak.sh ended before it removed the files of its first run" \
  BETWEEN="${folder}/between" SOAK_GAMES=1 bash "${repo}/scripts/soak.sh" "${folder}/stand-in" 600 "${folder}/between-soak"
kill -TERM -- "-${session}"
wait_session_end "its TERM between its runs"
expect_status 130
expect "== soak: interrupted in run 2; the game and the test server are stopped"
! grep -qxE 'Terminated|Hangup' <<< "${output}" || fail "bash's line of what the TERM ended between the soak's runs"

# stand_in_ended FOLDER PROGRAM PATTERN: as stand_in_held (PATTERN in the shell's words, its blanks
# quoted), but the stand-in called so says it holds the script (FOLDER/held) and sleeps until the
# signal sent to the script's group ends it, as that signal ends the script's command of that moment.
stand_in_ended() {
  printf '%s\n' '#!/bin/sh' "case \"\$*\" in $3) : > '$1/held' && exec sleep 600;; esac" \
    "PATH=\"\${PATH#*:}\" exec $2 \"\$@\"" > "$1/$2"
  chmod +x "$1/$2"
}
# A TERM or HUP sent to the script's group (stand-in build) while it runs one command of its set-up,
# which the signal ends: the folder made, the folder's lock taken, an earlier run's empty folder
# removed, the game's links made, the test server's log read, the soak's demo folder made (a
# command whose errors the script discards, where its own line would be discarded too), the front
# end's log of a killed run's folder made new (its errors discarded too), the paced measure's nap
# in its wait for the game; in the demo's summary, the front end's log shown and the server's log
# counted (the summary's header said once); the play folder's list's count of names, the fuzz
# targets' count of those running. The script ends with status 130 and its own line, never bash's
# "Hangup" or "Terminated", nor its "line N: ..." (of a count whose command the signal ended,
# empty); so does an INT to the README's check and the paced measure, each in its set-up.
mkdir -p "${folder}/ended"
# Stand-ins of the fuzz targets and the sweep programs, which run until they are ended, each saying
# that it runs (RUNNING).
mkdir -p "${folder}/runs/bin"
printf '%s\n' '#!/bin/sh' ': > "${RUNNING}"' 'exec sleep 600' > "${folder}/runs/bin/waiting_fuzz"
printf '%s\n' '#!/bin/sh' '[ "$1" != --list ] || { echo case; exit 0; }' ': > "${RUNNING}"' 'exec sleep 600' \
  > "${folder}/runs/bin/waiting_sweep"
chmod +x "${folder}/runs/bin/waiting_fuzz" "${folder}/runs/bin/waiting_sweep"
ended_rows=("run-demo|HUP|mkdir|'-p -- '*/ended-run|run-demo: interrupted"
  "run-demo|TERM|flock|*|run-demo: interrupted"
  "run-demo|HUP|rmdir|*.run-demo-kept.*|run-demo: interrupted"
  "run-demo|HUP|ln|'-s -- '*|result:        interrupted: the game and the test server are stopped"
  "run-demo|TERM|grep|*'holds no line'*|result:        interrupted: the game and the test server are stopped"
  "run-demo|HUP|cat|*/ended-run/frontend.log|result:        interrupted: the game and the test server are stopped"
  "run-demo|HUP|awk|*type=MSG_LOGIN*|result:        interrupted: the game and the test server are stopped"
  "killed-run-demo|HUP|rm|'-f -- '*/.run-demo-game.killed/frontend.log|run-demo: interrupted"
  "soak|HUP|flock|*|soak: interrupted"
  "soak|HUP|mkdir|'-- '*/demo|soak: interrupted"
  "check-readme|INT|ln|'-s -- '*/data' '*|check-readme: interrupted: the lines running are stopped"
  "paced-cpu|INT|grep|'-v '*MSG_QUIT*|paced-cpu: interrupted: the demo is stopped"
  "paced-cpu|HUP|sleep|0.05|paced-cpu: interrupted: the demo is stopped"
  "play|HUP|stat|'-c %h -- '*/.game-data|play: interrupted"
  "fuzz-smoke|HUP|wc|-l|fuzz-smoke: interrupted: the fuzz targets are stopped")
for row in "${ended_rows[@]}"; do
  IFS='|' read -r script signal held pattern line <<< "${row}"
  rm -rf "${folder}/ended"/* "${folder}/ended-run" "${folder}/ended-soak"
  stand_in_ended "${folder}/ended" "${held}" "${pattern}"
  case "${script}" in
    run-demo) arguments=(bash "${repo}/scripts/run-demo.sh" "${folder}/stand-in" "${folder}/ended-run") ;;
    # A killed run's folder of the game, whose front end's log names that folder.
    killed-run-demo) mkdir -p "${folder}/ended-run/.run-demo-game.killed"
      ln -s -- "${folder}/ended-run/Equip.r3x" "${folder}/ended-run/.run-demo-game.killed/Equip.r3x"
      echo "${folder}/ended-run/.run-demo-game.killed/arena.log" > "${folder}/ended-run/.run-demo-game.killed/frontend.log"
      arguments=(bash "${repo}/scripts/run-demo.sh" "${folder}/stand-in" "${folder}/ended-run") ;;
    soak) arguments=(bash "${repo}/scripts/soak.sh" "${folder}/stand-in" 600 "${folder}/ended-soak") ;;
    check-readme) arguments=(bash "${repo}/scripts/check-readme.sh") ;;
    paced-cpu) arguments=(bash "${repo}/scripts/paced-cpu.sh" "${folder}/stand-in") ;;
    # A play folder whose list is there.
    play) mkdir -p "${folder}/stand-in/play" && : > "${folder}/stand-in/play/.game-data"
      arguments=(env ARENA_DISPLAY=headless bash "${repo}/scripts/play.sh" "${folder}/stand-in") ;;
    fuzz-smoke) arguments=(env RUNNING="${folder}/runs/running" bash "${repo}/scripts/fuzz-smoke.sh" "${folder}/runs" 3600) ;;
  esac
  start_held "${folder}/ended" "${script}.sh ended before its ${held} held it" "${arguments[@]}"
  kill "-${signal}" -- "-${session}"
  wait_session_end "its ${signal} in its ${held}"
  expect_status 130
  expect "${line}"
  ! grep -qxE 'Terminated|Hangup' <<< "${output}" || fail "bash's line of what the ${signal} ended in ${script}.sh's ${held}"
  ! grep -qE ': line [0-9]+: ' <<< "${output}" || fail "bash's line in ${script}.sh's ${held}: $(grep -E ': line [0-9]+: ' <<< "${output}")"
  [ "$(grep -cx '== summary' <<< "${output}")" -le 1 ] || fail "the summary begun twice at the ${signal} in ${script}.sh's ${held}"
done

# Ctrl-C while the README's check waits for a line, in a copy of the scripts whose README holds
# one line that says it has started and, unless it is ended first, that it has finished: the line,
# which runs under timeout in a process group of its own, out of the Ctrl-C's reach, is ended with
# the check, which ends with its own line.
mkdir -p "${folder}/readme"
cp -r "${repo}/scripts" "${folder}/readme/scripts"
echo '    sh -c '"'"': > "${LINE_STATE}.started"; sleep 30; : > "${LINE_STATE}.finished"'"'" > "${folder}/readme/README.md"
start_session env LINE_STATE="${folder}/line" bash "${folder}/readme/scripts/check-readme.sh"
wait_for_file "${folder}/line.started"
[ -e "${folder}/line.started" ] || { wait_session_end "its start"; fail "the README's check ended before its line ran"; }
kill -INT -- "-${session}"
wait_session_end "its Ctrl-C while it waits for a line"
expect_status 130
expect "check-readme: interrupted: the lines running are stopped"
[ ! -e "${folder}/line.finished" ] || fail "the README's line ran on to its end after the check's Ctrl-C"
# A TERM while the check waits for a background line's server to listen, in its nap (held): the
# check's line alone, not bash's "Terminated" of the nap it ended.
echo '    sh -c '"'"'exec sleep 600'"'"' --port 47999 &' > "${folder}/readme/README.md"
rm -f "${folder}/ended"/*
stand_in_ended "${folder}/ended" sleep 0.1
start_held "${folder}/ended" "the README's check did not nap as it waited for its line's server" \
  bash "${folder}/readme/scripts/check-readme.sh"
kill -TERM -- "-${session}"
wait_session_end "its TERM while it waits for a line's server"
expect_status 130
expect "check-readme: interrupted: the lines running are stopped"
! grep -qxE 'Terminated|Hangup' <<< "${output}" || fail "bash's line of the README's check's nap it ended: ${output}"

# measure_paced SECONDS: the paced measure of SECONDS started in a session, once it naps through
# its measurement (its game in the arena).
measure_paced() {
  start_session bash "${repo}/scripts/paced-cpu.sh" "${build}" "$1"
  for _ in $(seq 1 6000); do
    if pgrep -s "${session}" -fx "sleep $1" > /dev/null || ! kill -0 "${session}" 2> /dev/null; then
      break
    fi
    sleep 0.1
  done
  pgrep -s "${session}" -fx "sleep $1" > /dev/null || { wait_session_end "its start"; fail "paced-cpu.sh did not start its measurement"; }
}
# Ctrl-C while the paced measure naps through its measurement: once the script has ended, nothing
# it started runs (neither the demo's run nor the nap; a process that has ended but is not yet
# reaped is no longer running).
measure_paced 3600
kill -INT -- "-${session}"
while ps -o stat= -p "${session}" | grep -qv '^Z'; do
  sleep 0.1
done
left="$(ps -o pid=,stat=,args= -s "${session}" | awk '$2 !~ /^Z/')"
[ -z "${left}" ] || { output="$(cat "${folder}/session.out")"; fail "still running once paced-cpu.sh had ended at its Ctrl-C: ${left}"; }
wait_session_end "its Ctrl-C in its measurement"
expect_status 130
expect "paced-cpu: interrupted: the demo is stopped"

# The paced measure whose game is killed while it measures (a crash, the out-of-memory killer): it
# says so, with the demo's log, and ends with status 1, never bash's own line of a process gone.
measure_paced 5
pkill -KILL -s "${session}" -x gamehost || { wait_session_end "its start"; fail "paced-cpu.sh had no game to kill"; }
wait_session_end "its game's end in its measurement"
expect_status 1
expect "paced-cpu: the game ended before the measurement's end"
! grep -qE 'paced-cpu.sh: line [0-9]+: |^cat: ' <<< "${output}" ||
  fail "bash's line of the game gone in paced-cpu.sh's measurement: $(grep -E 'paced-cpu.sh: line [0-9]+: |^cat: ' <<< "${output}")"

# A HUP or TERM sent to the group of the fuzz targets' run and of the sweep (stand-ins that run
# until they are ended, each saying that it runs): each ends with status 130 and its own line,
# never a line of bash's of a job of its own that it ended ("[2]+  Terminated ...").
for row in "fuzz-smoke|HUP|fuzz-smoke: interrupted: the fuzz targets are stopped" \
  "fuzz-smoke|TERM|fuzz-smoke: interrupted: the fuzz targets are stopped" \
  "sweep|HUP|sweep.sh: interrupted: the sweep programs are stopped" \
  "sweep|TERM|sweep.sh: interrupted: the sweep programs are stopped"; do
  IFS='|' read -r script signal line <<< "${row}"
  rm -f "${folder}/runs/running"
  case "${script}" in
    fuzz-smoke) arguments=(bash "${repo}/scripts/fuzz-smoke.sh" "${folder}/runs" 3600) ;;
    sweep) arguments=(bash "${repo}/scripts/sweep.sh" "${folder}/runs") ;;
  esac
  start_session env RUNNING="${folder}/runs/running" "${arguments[@]}"
  wait_for_file "${folder}/runs/running"
  [ -e "${folder}/runs/running" ] || { wait_session_end "its start"; fail "${script}.sh ended before its program ran"; }
  kill "-${signal}" -- "-${session}"
  wait_session_end "its ${signal}"
  expect_status 130
  expect "${line}"
  ! grep -qE 'Terminated|Hangup' <<< "${output}" || fail "bash's line of a job that ${script}.sh ended at its ${signal}"
done

# A TERM to the script's group just as it has made its own folder in TMPDIR (a stand-in of mkdir
# that makes it, then waits until the signal ends it): the script ends with its line and leaves no
# folder in TMPDIR; so does the demo's run as it makes its folder of the game in its FOLDER.
mkdir -p "${folder}/making" "${folder}/own-tmp"
printf '%s\n' '#!/bin/sh' 'case "$*" in "-m 700 -- ${TMPDIR}/tmp."* | "-m 700 -- ${TMPDIR}/.run-demo-game."*)' \
  '  PATH="${PATH#*:}" mkdir "$@" && : > "${MAKING}/held" && exec sleep 600;; esac' \
  'PATH="${PATH#*:}" exec mkdir "$@"' > "${folder}/making/mkdir"
chmod +x "${folder}/making/mkdir"
for row in "sweep|sweep.sh: interrupted: the sweep programs are stopped" \
  "fuzz-smoke|fuzz-smoke: interrupted: the fuzz targets are stopped" \
  "paced-cpu|paced-cpu: interrupted: the demo is stopped" \
  "check-readme|check-readme: interrupted: the lines running are stopped" \
  "soak|soak: interrupted" "play|play: interrupted" "run-demo|run-demo: interrupted"; do
  IFS='|' read -r script line <<< "${row}"
  rm -f "${folder}/making/held"
  case "${script}" in
    sweep) arguments=("${folder}/runs") ;;
    fuzz-smoke) arguments=("${folder}/runs" 3600) ;;
    paced-cpu) arguments=("${folder}/stand-in") ;;
    check-readme) arguments=() ;;
    soak) arguments=("${folder}/stand-in" 600 "${folder}/making-soak") ;;
    play) arguments=("${folder}/stand-in") ;;
    run-demo) arguments=("${folder}/stand-in" "${folder}/own-tmp") ;;
  esac
  start_held "${folder}/making" "${script}.sh ended before it made its own folder" \
    MAKING="${folder}/making" TMPDIR="${folder}/own-tmp" ARENA_DISPLAY=headless bash "${repo}/scripts/${script}.sh" "${arguments[@]}"
  kill -TERM -- "-${session}"
  wait_session_end "its TERM as it made its own folder"
  expect_status 130
  expect "${line}"
  [ -z "$(ls -A "${folder}/own-tmp")" ] || fail "${script}.sh ended at a TERM as it made its own folder, which it left: $(ls -A "${folder}/own-tmp")"
done
echo "ok"

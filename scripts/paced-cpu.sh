#!/usr/bin/env bash
# How much of one core the game uses in an arena with the board's 60 Hz pacing on: runs the
# demo there (scripts/run-demo.sh, headless) with the quit moved later, SECONDS and a margin after
# the game answers the server's sync ping (its first frames are drawn), waits for that answer,
# then reads the game process's user
# and system time from /proc/PID/stat over SECONDS of wall time and prints their share of one
# core, each thread's share, and the process's peak resident size (VmHWM) at the end.
#   paced-cpu.sh [BUILD [SECONDS]]
# DEMO_ARENA names the arena as for run-demo.sh: the demo's own, the depot, by default, or
# "arena" (the test arena). BUILD defaults to build/default; SECONDS, 10 by default, is a whole number
# from 1 to 3600. A BUILD that is not there or holds no programs, or a SECONDS out of its bounds, is
# named and ends the script with status 2 before the demo starts, as does a TMPDIR where no
# folder of the script's own can be made. Ctrl-C, a TERM or a HUP stop the
# demo and end the script with status 130 and "paced-cpu: interrupted: the demo is stopped".
set -euo pipefail
# An interruption, from the first instant on, ends the script with status 130 and its line; the exit
# trap, armed once the script has something to clean up, runs then.
trap $'echo "paced-cpu: interrupted: the demo is stopped" >&2 || true; exit 130\n)' INT TERM HUP
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "${repo}/scripts/lib/build_folder.sh"
take_arguments "$0" 2 "$@"
find_build paced-cpu "${1-${repo}/build/default}" \
  "cmake --preset default && cmake --build --preset default" gamehost testserver ostrel.dll battle.dll r3xtool
seconds="${2-10}"
if ! [[ "${seconds}" =~ ^[1-9][0-9]{0,3}$ ]] || [ "${seconds}" -gt 3600 ]; then
  echo "paced-cpu: SECONDS is a whole number from 1 to 3600, not \"${seconds}\"" >&2
  exit 2
fi

source "${repo}/scripts/lib/arena.sh"
# Its naps and the look for the arena run waited (scripts/lib/stop_process.sh): bash says nothing of
# those that a TERM or HUP to the script's group ends. A Ctrl-C that a command substitution's child
# took in the script's stead (scripts/lib/interrupt_watch.sh) is sent again before the script says
# that the game did not start, did not enter the arena or ended early: the demo's run, which took
# that Ctrl-C, is what ended the game then.
source "${repo}/scripts/lib/stop_process.sh"
source "${repo}/scripts/lib/interrupt_watch.sh"
watch_interrupt
choose_arena paced-cpu DEMO_ARENA "${DEMO_ARENA:-}"

source "${repo}/scripts/lib/own_file.sh"
new_folder paced-cpu folder || exit 2
demo_pid=""
# The demo's run ends with the script (its TERM stops the game and the test server), whatever ends
# it, before its folder is removed, and so does the script's nap through the measurement. Each is
# waited for by its process too: bash's wait can return at once in an exit trap that an
# interruption ran while bash made a command substitution.
cleanup() {
  trap '' INT TERM HUP
  local jobs job
  jobs="$(jobs -p)"
  [ -z "${jobs}" ] || kill ${jobs} 2>/dev/null || true
  wait 2>/dev/null || true
  for job in ${jobs}; do
    wait_process_end "${job}" 60
  done
  rm -rf -- "${folder}"
}
trap cleanup EXIT

# The demo's script with its quits replaced by one after the measurement, counted from the answer
# to the sync ping, where the measurement starts, so that a world that starts slowly does not cut
# it short. The input script plays the demo's steps to its first leaving of the design screen, then
# waits for that quit, without a bound of frames: the tank stands in the arena while it is measured,
# and the script has played to its end when the quit comes, however long SECONDS.
quit_after=$(((seconds + 5) * 1000))
{
  grep -v ' tcp KIND_SESSION MSG_QUIT$' "${demo_script}"
  echo "at ${quit_after} after MSG_SYNC_PING tcp KIND_SESSION MSG_QUIT"
} > "${folder}/server.txt"
{
  sed '/^wait closed design_screen /q' "${repo}/data/demo/input.txt"
  echo "wait received MSG_QUIT"
} > "${folder}/input.txt"

DEMO_ARENA="${arena}" DEMO_SERVER_SCRIPT="${folder}/server.txt" ARENA_DISPLAY=headless \
  ARENA_INPUT_SCRIPT="${folder}/input.txt" \
  bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}/demo" > "${folder}/run.log" 2>&1 &
demo_pid=$!

# The game is the gamehost below the demo script's `timeout`: a minute at most for the test
# server's start and the game's.
game=""
for _ in $(seq 1 1200); do
  for child in $(pgrep -P "${demo_pid}" || true); do
    for grandchild in $(pgrep -P "${child}" -x gamehost || true); do
      game="${grandchild}"
    done
  done
  [ -n "${game}" ] && break
  waited sleep 0.05
done
if [ -z "${game}" ]; then
  resend_lost_interrupt
  echo "paced-cpu: the game did not start" >&2
  waited cat "${folder}/run.log" >&2
  exit 1
fi

# In the arena once the server has the answer to its sync ping (a frame of the started world): a
# minute at most. The demo keeps the server's log in its run's own folder while the game plays.
in_arena() { waited quiet grep -q " MSG_SYNC_PING " "${folder}"/demo/.run-demo-game.*/server.log; }
for _ in $(seq 1 1200); do
  in_arena && break
  waited sleep 0.05
done
in_arena || {
  resend_lost_interrupt
  echo "paced-cpu: the game did not enter the arena" >&2
  exit 1
}

# The user and the system time of the process or of one of its threads (a stat file under
# /proc/PID/task), in clock ticks; it returns 1 for one that has ended.
cpu_ticks() {
  stat_fields "$1" || return 1
  echo $((stat_fields[11] + stat_fields[12]))
}
# game_ended: the game has ended before the measurement's end, which is said with the demo's log.
game_ended() {
  resend_lost_interrupt
  echo "paced-cpu: the game ended before the measurement's end" >&2
  waited cat "${folder}/run.log" >&2
  exit 1
}
# "TID TICKS" for each thread, sorted by thread id.
thread_ticks() {
  local task
  for task in /proc/"${game}"/task/*; do
    echo "${task##*/} $(cpu_ticks "${task}/stat" 2>/dev/null || echo 0)"
  done | sort
}
ticks_per_second="$(getconf CLK_TCK)"
start_threads="$(thread_ticks)"
start_ticks="$(cpu_ticks "/proc/${game}/stat")" || game_ended
start_time="$(date +%s.%N)"
waited sleep "${seconds}"
end_ticks="$(cpu_ticks "/proc/${game}/stat")" || game_ended
end_time="$(date +%s.%N)"
end_threads="$(thread_ticks)"
peak="$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/${game}/status" 2> /dev/null)" || game_ended

# The demo's own verdict asks for its whole match, which the measurement does not play: the game
# must only have ended well at the quit.
wait "${demo_pid}" || true
demo_pid=""
waited grep -qx "gamehost exited with status 0" "${folder}/run.log" || {
  echo "paced-cpu: the game failed" >&2
  waited cat "${folder}/run.log" >&2
  exit 1
}
frames="$(sed -n 's/^frames drawn: *\([0-9]*\)$/\1/p' "${folder}/run.log")"
wall="$(awk -v t0="${start_time}" -v t1="${end_time}" 'BEGIN { print t1 - t0 }')"
waited awk -v ticks=$((end_ticks - start_ticks)) -v hz="${ticks_per_second}" -v wall="${wall}" \
  -v frames="${frames:-?}" -v arena="${arena}" -v peak="${peak:-0}" 'BEGIN {
    printf "paced demo (%s): %.1f%% of one core over %.1f s (%.2f s of CPU; %s frames in the whole run); peak RSS %.1f MB\n",
      arena, 100 * ticks / hz / wall, wall, ticks / hz, frames, peak / 1024
  }'
# The threads that ran through the whole window; the game's own thread has the process's id. The
# pipeline runs waited: a Ctrl-C that comes while bash itself runs a pipeline's processes may end
# bash at once, its exit trap never run.
thread_lines() {
  join <(echo "${start_threads}") <(echo "${end_threads}") |
    awk -v game="${game}" -v hz="${ticks_per_second}" -v wall="${wall}" '{
      printf "  thread %s%s: %.1f%%\n", $1, $1 == game ? " (main)" : "", 100 * ($3 - $2) / hz / wall
    }'
}
waited thread_lines

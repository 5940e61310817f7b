#!/usr/bin/env bash
# Plays the game by hand: builds what it needs, starts the test server on loopback with the match
# for playing in the depot (data/play/depot.txt, then the remote tanks' lap
# data/play/depot-lap.txt again and again for two hours) and the game in an SDL2 window, with
# keyboard, mouse, game controller and sound, in the folder BUILD/play. The match runs until the
# window is closed, or Ctrl-C is pressed (or a TERM or a HUP comes); then the game and the server
# stop (one that has not ended 10 s after its TERM, stopped or hung, is killed, and that is said);
# when the script itself is killed outright (KILL, the out-of-memory killer), a guard of its own
# stops them, keeps the server's log as below and says so.
#   play.sh [BUILD]
# Without BUILD it installs what is missing (as root) and builds in build/programs first; a BUILD
# folder given is played from as it is built, and one that is not there or holds no programs (a
# folder too deep, such as BUILD/bin) is said and ends the script with status 2 before anything is
# made there. The play folder is checked as the demo's
# is (scripts/lib/game_folder.sh): a file of the player's own that is missing or damaged is named as
# the player's. The test server writes its log in a
# folder of the script's own, which its first line names, moved into the play folder at the end with
# `mv -n` as "server.log", or the next free name ("server.1.log", ...) when that is taken: no file
# of the player's is ever replaced. A play folder that cannot take it (one that cannot be written, a
# full disk) has it kept in the script's folder, which is said with the cause and what mends it; a
# play folder that cannot be made is said with its cause, and the script stops with status 1.
# A display that cannot be opened is said, and the script stops with status 1: the game would
# play headless. ARENA_DISPLAY=headless plays without a window, driven by ARENA_INPUT_SCRIPT (the
# tests' way); any other value is refused with status 2 before anything starts, the game taking
# it for a headless match that only Ctrl-C would end, and so is a TEST_SERVER_WAIT that is not a
# number of seconds from 1 to 99999, and a TMPDIR where no folder of the script's own can be made
# (not there, not a folder, not writable), before anything is made or copied.
# One game a play folder: a copy started while another plays there says so and stops with
# status 1, touching nothing (two would start each other's servers and cross their games).
# Once the game has ended, each line of its log ("arena.log") that names a file of the player's it
# kept aside, did not use or passed over (a damaged "config.dat", a "control.dat" that is a folder,
# ...) is shown on standard error too, after "play: ".
# PLAY_ARENA names the arena as DEMO_ARENA does for the demo (scripts/lib/arena.sh): "depot", the
# default, or "arena", the test arena, whose match is data/play/server.txt and lap.txt.
set -euo pipefail
# Until the run's own trap is armed: an interruption during the set-up ends the script as one later
# does, with status 130 and a line.
trap $'echo "play: interrupted" >&2 || true; exit 130\n)' INT TERM HUP
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "${repo}/scripts/lib/stop_process.sh"
source "${repo}/scripts/lib/interrupt_watch.sh"
watch_interrupt
build=""
source "${repo}/scripts/lib/build_folder.sh"
take_arguments "$0" 1 "$@"
need_tools play 1 awk sed grep flock seq mkfifo cksum
# A BUILD given holds the programs it runs before anything is made there.
if [ $# -gt 0 ]; then
  find_build play "$1" "cmake --preset programs && cmake --build --preset programs" \
    gamehost testserver ostrel.dll battle.dll r3xtool
fi
cd "${repo}"
source "${repo}/scripts/lib/arena.sh"
choose_arena play PLAY_ARENA "${PLAY_ARENA:-}"

# The window, unless the caller asks for the headless display (ARENA_DISPLAY=headless).
display="${ARENA_DISPLAY:-sdl}"
if [ "${display}" != sdl ] && [ "${display}" != headless ]; then
  echo "play: ARENA_DISPLAY is sdl or headless, not \"${display}\"" >&2
  exit 2
fi
source "${repo}/scripts/lib/test_server.sh"
check_test_server_wait play
if [ "${display}" = sdl ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)" >&2
  exit 1
fi
source "${repo}/scripts/lib/own_file.sh"
# A folder of the script's own, for the test server's script and log and the game's standard
# error (below), made before anything else: a TMPDIR where none can be made refuses the game with
# status 2, nothing made or copied. It is removed at any end of the script, by its guard at a KILL.
new_folder play work || exit 2
# One game a play folder, held before anything is built or changed there.
play="${build:-${repo}/build/programs}/play"
make_folder play "the play folder" "${play}" "or play from another build folder (play.sh BUILD), whose play folder it is then" || exit 1
source "${repo}/scripts/lib/folder_lock.sh"
hold_folder play "${play}" "game played by hand" 1
source "${repo}/scripts/lib/guard.sh"
server_pid=""
game_pid=""
# The game appends to the log of the games before it: its own lines begin at the log's size at its
# start. They are read once it has ended, and only from a regular file, whose end is known (a pipe
# or a device at the name would hold the script up, or never end); a log that the game cut to its
# last lines is read from the game's line that says so, one made anew meanwhile from its start.
log_size() {
  if [ -f arena.log ]; then
    stat -L -c %s arena.log 2> /dev/null || echo 0
  else
    echo 0
  fi
}
show_file_lines() {
  [ -f arena.log ] || return 0
  local size
  size="$(log_size)"
  if [ "${size}" -lt "${log_start}" ]; then
    local cut='^[0-9]+ .* held [0-9]+ bytes: the lines before its last [0-9]+ are dropped$'
    log_start="$(grep -a -b -E "${cut}" arena.log 2> /dev/null | tail -n 1 | cut -d: -f1)"
    log_start="${log_start:-0}"
  fi
  tail -c +$((log_start + 1)) arena.log 2> /dev/null | head -c $((size - log_start)) |
    sed -nE 's/^[0-9]+ (.*( not used: | kept aside as | passed over: ).*)$/play: \1/p' >&2 || true
}
# The script's own folder: the test server's log is moved into the play folder at the end and the
# folder removed, whatever ends the script: a play folder that cannot take the log (one that cannot
# be written, a full disk) has the folder kept, holding the log alone, which is said.
stop_all() {
  trap '' INT TERM HUP
  stderr_back
  waited_end
  end_guard
  stop_process "${game_pid:-}" "the game" play
  [ -z "${game_pid:-}" ] || show_file_lines
  game_pid=""
  stop_process "${server_pid:-}" "the test server" play
  server_pid=""
  [ -n "${work}" ] || return 0
  local moved cause mend
  if [ -e "${work}/server.log" ]; then
    if moved="$(move_new "${work}/server.log" "${play}" server.log)"; then
      echo "play: the test server's log is kept as ${moved}" >&2 || true
    else
      # The log stays in the script's folder, which then holds it alone; `moved` is the reason.
      refusal "${moved}" "${play}"
      echo "play: the play folder ${play} cannot take the test server's log (${moved}${cause:+: ${cause}}): it is kept as ${work}/server.log: ${mend}" >&2 || true
    fi
  fi
  # The script's other files go, and its folder with them unless it keeps the log; done once, for
  # the exit's trap runs this again after the interruption's.
  remove_all_but "${work}" server.log
  work=""
}
# A script killed outright (KILL, the out-of-memory killer) has its guard do the same, from its
# set-up on: the guard, started here, sees the game and the server once the script notes them.
killed() {
  local started="${server_pid:-}${game_pid:-}"
  cd -- "${play}" 2> /dev/null || true
  stop_all
  echo "play: killed${started:+: the game and the test server are stopped}" >&2 || true
}
start_guard "${work}" killed
# The set-up's end (an exit before the game's trap is armed) removes the script's folder, and the
# copy of the demo's data being made (scripts/lib/game_folder.sh's game_copying).
trap 'end_guard; rm -rf -- "${work}"; [ -z "${game_copying:-}" ] || rm -f -- "${game_copying}"' EXIT
if [ -z "${build}" ]; then
  # Installing needs root; a player at a desktop who is not has run the set-up before.
  if [[ "$(id -u)" -eq 0 ]]; then
    bash scripts/install-deps.sh
  fi
  cmake --preset programs
  cmake --build --preset programs --target gamehost battle.dll sound.dll platform_sdl ostrel \
    testserver r3xtool demo_arena
  build="${repo}/build/programs"
fi

data="${build}/demo"
# The files the game reads are copies of the demo's data build (scripts/lib/game_folder.sh), so
# that a file the player puts in their place never changes the build's data. A file of the
# player's own stays as it is, so the captures, the saved configurations ("config.dat") and the
# logs stay in the play folder from one game to the next.
source "${repo}/scripts/lib/game_folder.sh"
copy_game_data play "${play}" "${data}" || exit 1
cd -- "${play}"
# The folder is checked as the demo's is, before the game starts.
check_game_folder play "the play folder" "${play}" "${build}" "${data}" || exit 1

keep_stderr
trap stop_all EXIT
trap $'stop_all; echo "play: interrupted: the game and the test server are stopped" >&2 || true; exit 130\n)' INT TERM HUP
# The match: the opening, then the lap 300 times (24 s each), each lap's times moved on by its
# start, in one process (three hundred would take minutes on a busy machine). The file-size
# limit's signal is ignored, so that a script cut short is said rather than ending the writer.
if ! why="$( (trap '' XFSZ && {
  cat "${play_script}"
  awk '$1 == "at" { at[n++] = $0 }
    END { for (lap = 0; lap < 300; ++lap) for (i = 0; i < n; ++i) { $0 = at[i]; $2 += lap * 24000; print } }' \
    "${play_lap}"
} > "${work}/server.txt") 2>&1)"; then
  why="${why##*: }"
  [[ ! "${why}" =~ \(([^()]*)\)$ ]] || why="${BASH_REMATCH[1]}"
  echo "play: the test server's script cannot be written in ${work} (${why}): make room there (a full disk, or the file-size limit: ulimit -f is $(ulimit -f)), or give TMPDIR another folder" >&2
  exit 1
fi
cd -- "${work}"
if ! start_test_server "${build}/bin" "${work}/server.txt"; then
  echo "play: the test server did not start" >&2
  exit 1
fi
cd -- "${play}"

ending="close its window"
[ "${display}" = sdl ] || ending="press Ctrl-C"
echo "play: the game starts; ${ending} to end the match (the game's log in ${play}, the test server's in ${work}/server.log)"
mkfifo -- "${work}/stderr"
log_start="$(log_size)"
guard_note log_start "${log_start}"
resend_lost_interrupt
OSTREL_SERVER=127.0.0.1 OSTREL_PORT="${port}" OSTREL_PACK="${arena_pack}" \
  OSTREL_WORLD="${arena_world}" OSTREL_LOGIN="pilot" OSTREL_GAMES=1 \
  ARENA_DISPLAY="${display}" "${build}/bin/gamehost" 2> "${work}/stderr" &
game_pid=$!
guard_note game_pid "${game_pid}"
# A game that cannot open its window plays headless, a match that nothing but Ctrl-C would end:
# its standard error is shown as it comes, and that line stops the match. The game's end is waited
# for with bash's own word silenced (`keep_stderr`), and said in the script's.
status=0
{
  while IFS= read -r line || [ -n "${line}" ]; do
    echo "${line}" >&"${script_stderr}"
    if [[ "${line}" =~ ^ARENA_DISPLAY=sdl:\ (.*)\;\ running\ headless$ ]]; then
      echo "play: the game's window cannot open: ${BASH_REMATCH[1]}; the game and the test server are stopped" >&"${script_stderr}"
      exit 1
    fi
  done < "${work}/stderr"
  wait "${game_pid}" || status=$?
} 2> /dev/null
if [ "${status}" -gt 128 ]; then
  echo "play: the game was $(how_ended "${status}")" >&2
fi
exit "${status}"

#!/usr/bin/env bash
# Runs the demo's match from a build folder: the test server on loopback with the demo's script
# (data/demo/depot.txt: the player's tank, remote tanks that drive and fire, the arena's team
# objects, hits on the player, the quit soon after its destruction, and the match's answers),
# then the host program, headless (ARENA_DISPLAY=sdl shows a window instead), with the front-end
# stand-in and the demo's input script (data/demo/input.txt), in the folder BUILD/demo (or
# FOLDER). The last frame shown is kept as "frame.png" (ARENA_FRAME_FILE names another file, a
# relative name taken in FOLDER; one that stands is never replaced: the next free name is taken,
# as below). It
# ends with a summary of what happened and exits non-zero when the game did not get into the
# arena, when it left the input script unfinished (the script's steps wait for the game, never for
# the clock: the summary names the step it stopped at and how long that had waited), when the
# match's states, shots, hits taken, tanks or captures are missing, or when the test server found
# faults in what the game sent (the summary says how many); when the test server closed the
# connection, it says so and when; when the test server ended otherwise before the game (killed,
# crashed), it says how and when, and the game is stopped then; when the test server did not end
# with the game (stopped, or hung: not within a hang guard of two minutes after it), it is killed
# 10 s after its TERM and named as the result;
# when the folder could not take the run's logs whole (a full disk), the summary says which are
# cut short and its result names the folder. Each line of the summary says what its record shows
# (a game that did not return to the front end has no known frames, nor an input script known to
# have played to its end), and the result names the first cause. One run a folder: a run started
# in a folder that another is using says so and stops, touching nothing, with status 1. Nothing
# is left running, whatever happens: Ctrl-C (or a TERM, or a HUP) stops the game and the test server at
# once and ends the run with status 130, the summary saying that it was interrupted; a game or
# test server that has not ended 10 s after its TERM (stopped, or hung) is killed, and that is
# said.
#   run-demo.sh [BUILD [FOLDER]]
# BUILD defaults to the repository's build/programs, where scripts/demo.sh and the test command
# build (one that is not there or holds no programs, such as BUILD/bin, is said and ends the run
# with status 2 before anything starts). The build's demo folder holds no
# player's file: the game plays there, each run starting without a saved configuration, a log or
# captures, and the demo's configuration is "config.dat". FOLDER may be a player's folder (the
# play folder among them), of which no file is ever set aside, moved, written or removed: the run
# writes only in a folder of its own made new inside it (FOLDER/.run-demo-game.XXXXXX), where the
# game plays, reading the packs, height map and pictures through links to FOLDER's own files of
# those names (read where they are: the game opens none of them to write), or to the build's where
# FOLDER has none, and copies of the player's key bindings "control.dat" and chat macros
# "macro.dat"; without the player's saved configuration or log. Once the game has ended, whatever
# the outcome, everything the run and its game wrote there is moved into FOLDER with `mv -n`, which
# never replaces a file: "server.log", "frontend.log", "frame.png", any other file the game wrote
# (a sound driver's recording, the frame times) by its own name, the game's configuration, log and
# statistics as "config.dat.demo", "config.dat.bad.demo", "arena.log.demo" and "barf.txt.demo",
# each at the next free name when its own is taken ("server.1.log", ...; a capture at the next
# free number), and the run's folder is removed. A run ended outright (KILL, the out-of-memory
# killer, a machine that stops) leaves its folder, whose files the next run in FOLDER moves out
# the same way. A FOLDER/.run-demo-kept.XXXXXX that holds the player's files, as a run of an
# earlier version of this script ended outright left them, is named and the run stops with status
# 1, touching nothing, for them to be moved back by hand. A FOLDER that is not a folder, a folder
# of the repository (other than under build/), or more than two arguments, end the run with status
# 2; a FOLDER that cannot be written, with status 1.
# The folder's packs, height map and pictures are checked with r3xtool before the game starts: a
# file missing, damaged or not a regular file is named, and the demo ends with status 1 (a damaged
# file of the build's demo data is removed, so that building the demo's data makes it again; a
# file of the player's own is named as the player's, which no build mends).
# DEMO_PORT=N (1 to 65535; another value is named and ends the run with status 2 before anything
# starts) skips the test server and points the game at 127.0.0.1 port N instead; the summary
# judges the login, the world and the match by what the test server received, so it then
# reports none of them and judges the frames drawn alone.
# DEMO_SERVER_SCRIPT=FILE gives the test server another script than the demo's, and
# ARENA_INPUT_SCRIPT=FILE the game another input script (empty: none). A FILE of the test server's
# that is not there, or a TEST_SERVER_WAIT that is not a number of seconds from 1 to 99999, is
# named and ends the run with status 2 before anything starts.
# DEMO_ARENA names the arena (scripts/lib/arena.sh): "depot", the second arena and the default,
# or "arena", the test arena, whose match is data/demo/server.txt.
# DEMO_GAMES=N has the one game process play N games in a row (the front-end stand-in asks for
# them), each against a fresh test server on the same port and with the input script played
# again; the summary counts the whole run and the frames of the first game.
set -euo pipefail
# Until the run's own trap is armed: an interruption during the set-up ends the script as one later
# does, with status 130 and a line. The set-up's commands run waited (scripts/lib/stop_process.sh)
# or in command substitutions: bash says nothing of those that a TERM or HUP to the group ends.
trap $'echo "run-demo: interrupted" >&2 || true; exit 130\n)' INT TERM HUP
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "${repo}/scripts/lib/stop_process.sh"
source "${repo}/scripts/lib/interrupt_watch.sh"
watch_interrupt
# What builds the programs and the demo's data into build/programs.
build_command="cmake --preset programs && cmake --build --preset programs (or bash scripts/demo.sh)"
source "${repo}/scripts/lib/build_folder.sh"
take_arguments "$0" 2 "$@"
need_tools run-demo 1 awk sed grep flock timeout od paste cksum
find_build run-demo "${1-${repo}/build/programs}" "${build_command}" \
  gamehost testserver ostrel.dll battle.dll r3xtool
demo="${2-${build}/demo}"
refuse_empty run-demo FOLDER "${demo}" 2 "give a folder (or none: the build's demo folder)"

source "${repo}/scripts/lib/arena.sh"
source "${repo}/scripts/lib/test_server.sh"
choose_arena run-demo DEMO_ARENA "${DEMO_ARENA:-}"
games="${DEMO_GAMES:-1}"
if ! [[ "${games}" =~ ^[1-9][0-9]{0,3}$ ]]; then
  echo "run-demo: DEMO_GAMES is a number of games from 1 to 9999, not \"${games}\"" >&2
  exit 2
fi
# The game would take a port out of its bounds for no server at all, and the front end name its
# own setting rather than this one.
if [ -n "${DEMO_PORT:-}" ] && ! { [[ "${DEMO_PORT}" =~ ^[1-9][0-9]{0,4}$ ]] && [ "${DEMO_PORT}" -le 65535 ]; }; then
  echo "run-demo: DEMO_PORT is a TCP port from 1 to 65535, not \"${DEMO_PORT}\"" >&2
  exit 2
fi
# The test server's settings, when it plays: checked before the run's folder and logs are made.
if [ -z "${DEMO_PORT:-}" ]; then
  check_test_server_wait run-demo
  if [ -n "${DEMO_SERVER_SCRIPT:-}" ] && [ ! -e "${DEMO_SERVER_SCRIPT}" ]; then
    echo "run-demo: DEMO_SERVER_SCRIPT names ${DEMO_SERVER_SCRIPT}, which is not there: name the test server's script (or none: the demo's)" >&2
    exit 2
  fi
fi

if { [ -e "${demo}" ] || [ -L "${demo}" ]; } && [ ! -d "${demo}" ]; then
  echo "run-demo: ${demo} is not a folder: give a folder for FOLDER (or none: the build's demo folder)" >&2
  exit 2
fi
[ $# -lt 2 ] || outside_repository run-demo "${demo}" 2
writable_folder run-demo "${demo}" "the run keeps its logs and the game's files there" 1
demo="$(cd -- "${demo}" && pwd)"
source "${repo}/scripts/lib/folder_lock.sh"
hold_folder run-demo "${demo}" "run of the demo" 1

data="$(cd -- "${build}" && mkdir -p demo && cd demo && pwd)"
# The paths the game is given, relative ones taken from FOLDER (the game plays in its own). The
# game writes its frames into the run's folder as frame.png, which the run's end moves to the file
# ARENA_FRAME_FILE names as it moves its other files: at the next free name when that is taken.
frame_name="${ARENA_FRAME_FILE:-}"
[ -z "${frame_name}" ] || [[ "${frame_name}" == /* ]] || frame_name="${demo}/${frame_name}"
if [ -d "${frame_name:-/nonexistent}" ]; then
  echo "run-demo: ARENA_FRAME_FILE names ${frame_name}, a folder: name a file for the last frame (or none: frame.png in ${demo})" >&2
  exit 2
fi
input_script="${ARENA_INPUT_SCRIPT-${repo}/data/demo/input.txt}"
[ -z "${input_script}" ] || [[ "${input_script}" == /* ]] || input_script="${demo}/${input_script}"
# The files the game writes in its folder, besides its captures ("zq000000.bmp" ...), and the
# player's files it reads there besides the demo's data (game_files).
player_files=(config.dat config.dat.bad arena.log barf.txt)
player_inputs=(control.dat macro.dat)
source "${repo}/scripts/lib/own_file.sh"
source "${repo}/scripts/lib/game_folder.sh"

# Where the game plays, each demo its own game from no saved configuration: the build's demo
# folder, which holds no player's file, once what earlier runs left there is removed; in any other
# folder a folder of the run's own made new inside it (`work`), where the run and its game write
# everything, the game reading the demo's data there through links (to the folder's own file of
# each name, the player's, read where it is, or else to the build's). At the run's end, whatever
# its outcome, each file of the run's is moved into FOLDER (move_new): the game's configuration,
# log and statistics as NAME.demo, the rest by its own name, each at the next free name when its
# own is taken.
work=""
# kept[NAME]: where the run's file NAME is once it has been moved into FOLDER.
declare -A kept=()
# What the run made in its folder for the game, and removes at its end: the links, the copies
# and the empty stand-ins of the capture numbers taken in FOLDER, so that the game numbers its
# captures as FOLDER does.
made_for_game() {
  local name="${1##*/}"
  case " ${game_files[*]} " in *" ${name} "*) [ -L "$1" ] && return 0 ;; esac
  case " ${player_inputs[*]} " in *" ${name} "*) [ -f "$1" ] && return 0 ;; esac
  [[ "${name}" == zq*.bmp ]] && [ -f "$1" ] && [ ! -s "$1" ] && { [ -e "${demo}/${name}" ] || [ -L "${demo}/${name}" ]; }
}
# bring_out FOLDER: the files of FOLDER, where a run's game played, moved out (the front end's log
# last, naming where its files are kept), then FOLDER removed; what cannot be moved is named.
bring_out() {
  local from="$1" path name target files=() batch=() made=()
  for path in "${from}"/* "${from}"/.[!.]*; do
    name="${path##*/}"
    if made_for_game "${path}"; then
      made+=("${path}")
    elif { [ -e "${path}" ] || [ -L "${path}" ]; } && [ "${name}" != frontend.log ]; then
      files+=("${path}")
      # Those kept by their own names go in one move (a game's captures may be thousands).
      case " ${player_files[*]} " in *" ${name} "*) ;; *) batch+=("${path}") ;; esac
    fi
  done
  [ "${#batch[@]}" -eq 0 ] || waited quiet mv -n -t "${demo}" -- "${batch[@]}" || true
  for path in "${files[@]}"; do
    name="${path##*/}"
    target="${name}"
    case " ${player_files[*]} " in *" ${name} "*) target="${name}.demo" ;; esac
    if [ -e "${path}" ] || [ -L "${path}" ]; then
      kept["${name}"]="$(move_new "${path}" "${demo}" "${target}")" || kept["${name}"]="${path}"
    else
      kept["${name}"]="${demo}/${name}"
    fi
  done
  if [ -f "${from}/frontend.log" ] && waited grep -qF -- "${from}/" "${from}/frontend.log"; then
    local shown
    shown="$(cat "${from}/frontend.log")"
    for name in "${!kept[@]}"; do
      shown="${shown//"${from}/${name}"/${kept[${name}]}}"
    done
    for name in "${game_files[@]}"; do
      [ ! -L "${from}/${name}" ] || shown="${shown//"${from}/${name}"/$(readlink "${from}/${name}")}"
    done
    waited quiet make_new "${from}/frontend.log" &&
      printf '%s\n' "${shown}" 2> /dev/null > "${from}/frontend.log" || true
  fi
  [ ! -e "${from}/frontend.log" ] || kept[frontend.log]="$(move_new "${from}/frontend.log" "${demo}" frontend.log)" ||
    kept[frontend.log]="${from}/frontend.log"
  [ "${#made[@]}" -eq 0 ] || waited rm -f -- "${made[@]}"
  if ! waited quiet rmdir -- "${from}"; then
    echo "run-demo: ${from}, a folder where a run's game played, keeps what could not be moved into ${demo} ($(ls -A "${from}" | paste -sd ' ' -)): take it from there" >&2 || true
  fi
}
# run_folder FOLDER: whether FOLDER, named as a run's, is one: empty, or with a run's data link.
run_folder() {
  local file
  [ -n "$(ls -A "$1")" ] || return 0
  for file in "${game_files[@]}"; do
    case "$(readlink "$1/${file}")" in "${demo}/${file}" | "${data}/${file}") return 0 ;; esac
  done
  return 1
}
# Where the run's file NAME is: nothing for one that a run in a player's folder did not make.
demo_file() {
  if [ -n "${kept[$1]:-}" ]; then
    echo "${kept[$1]}"
  elif [ -n "${work}" ] || [ "${demo}" = "${data}" ]; then
    echo "${work:-${demo}}/$1"
  fi
}

if [ "${demo}" = "${data}" ]; then
  # The build's own folder: what the run before left there is removed. A link to itself makes
  # every later build fail ("Too many levels of symbolic links").
  for file in "${game_files[@]}"; do
    [ "$(readlink "${demo}/${file}")" != "${demo}/${file}" ] || waited rm -f -- "${demo}/${file}"
  done
  for name in server.log frontend.log frame.png "${player_files[@]}" "${player_files[@]/%/.demo}" "${demo}"/zq*.bmp; do
    if [ -d "${demo}/${name##*/}" ] && [ ! -L "${demo}/${name##*/}" ]; then
      echo "run-demo: ${demo}/${name##*/} is a folder, at a name where the demo's run or its game writes a file: the build's demo folder holds their files only: move it away" >&2
      exit 1
    fi
    waited rm -f -- "${demo}/${name##*/}"
  done
  work="${demo}"
else
  # An earlier version of this script set the player's files aside in FOLDER/.run-demo-kept.XXXXXX
  # while its game played: a run of it killed left them there, to be named (an empty one removed).
  for earlier in "${demo}"/.run-demo-kept.*; do
    [ -d "${earlier}" ] && [ ! -L "${earlier}" ] && [ -n "$(ls -A "${earlier}")" ] || continue
    echo "run-demo: ${earlier} holds the player's files $(ls -A "${earlier}" | paste -sd ' ' -), which an earlier version of this script set aside in a run ended outright (killed): this run moves no file of the player's, so it stops and leaves the folder as it is: move them back into ${demo} by hand (a file of the same name there may be that run's game's), and remove ${earlier}" >&2
    exit 1
  done
  waited quiet rmdir -- "${demo}"/.run-demo-kept.* || true
  # The folder of a run ended outright (killed): its files are moved into FOLDER as a run's are at
  # its end. A folder of that name that holds no link of a run's is left as it is.
  for earlier in "${demo}"/.run-demo-game.*; do
    [ -d "${earlier}" ] && [ ! -L "${earlier}" ] || continue
    if run_folder "${earlier}"; then
      kept=()
      bring_out "${earlier}"
      [ "${#kept[@]}" -eq 0 ] ||
        echo "run-demo: a run that ended outright (killed) left its game's folder ${earlier}: its files are moved into ${demo} as ${kept[*]##*/}" >&2
    else
      echo "run-demo: ${earlier} is not a folder where a run's game played (it holds none of the links a run makes there): it is left as it is" >&2
    fi
  done
  kept=()

  # Removed at any end of the run, from the instant it is made.
  new_folder run-demo work "${demo}" .run-demo-game. || exit 1
fi

server_pid=""
game_pid=""
stop_server() {
  stop_process "${server_pid}" "the test server" run-demo
  server_pid=""
}
# The game runs under `timeout`, in a process group of its own that a terminal's Ctrl-C does not
# reach, so an interruption of the script stops it.
stop_game() {
  stop_process "${game_pid}" "the game" run-demo
  game_pid=""
}
# Whatever ends the run, its game and test server are stopped and its files brought out of its
# folder, signals then ignored: a closed terminal's hangup that comes only then ends none of it
# half done, and one that came before the first line has done it all.
finish() {
  trap '' INT TERM HUP
  stderr_back
  waited_end
  stop_game
  stop_server
  leave_work
  keep_frame
  [ -z "${trial:-}" ] || rm -f -- "${trial}"
}
# leave_work: the run's files brought out of its folder, in a player's folder.
leave_work() {
  [ -n "${work}" ] && [ "${work}" != "${demo}" ] || return 0
  bring_out "${work}"
  work=""
}
# keep_frame: the last frame moved to the file ARENA_FRAME_FILE names, or the next free name there;
# `frame_place` says why it stayed where it is.
frame_place=""
keep_frame() {
  local frame
  frame="$(demo_file frame.png)"
  [ -n "${frame_name}" ] && [ -n "${frame}" ] && [ -e "${frame}" ] || return 0
  if frame="$(move_new "${frame}" "${frame_name%/*}" "${frame_name##*/}")"; then
    kept[frame.png]="${frame}"
  else
    frame_place=" (the folder of ARENA_FRAME_FILE, ${frame_name%/*}, cannot take it)"
  fi
  frame_name=""
}
# A summary interrupted as it prints ends with its result line, under its own header.
summary_started=""
interrupted() {
  finish
  # A closed terminal takes these lines no more: the run ends all the same.
  [ -n "${summary_started}" ] || echo "== summary" 2> /dev/null || true
  echo "result:        interrupted: the game and the test server are stopped" 2> /dev/null || true
  exit 130
}
keep_stderr
trap finish EXIT
trap $'interrupted\n)' INT TERM HUP

if [ "${work}" != "${demo}" ]; then
  for file in "${game_files[@]}"; do
    if { [ -e "${demo}/${file}" ] || [ -L "${demo}/${file}" ]; } && ! game_copy "${demo}" "${file}" &&
      [ "$(readlink "${demo}/${file}")" != "${data}/${file}" ]; then
      waited ln -s -- "${demo}/${file}" "${work}/${file}"
    else
      waited ln -s -- "${data}/${file}" "${work}/${file}"
    fi
  done
  # Copies of the player's key bindings and chat macros when they are files it can read (of at
  # most 1 MiB: the game reads few of their bytes).
  for file in "${player_inputs[@]}"; do
    path="${demo}/${file}"
    if [ -f "${path}" ] && [ -r "${path}" ] && [[ "$(stat -L -c %s "${path}")" -le 1048576 ]]; then
      if ! why="$(copy_new "${path}" "${work}/${file}")"; then
        echo "run-demo: ${path} cannot be copied into the folder the game plays in, ${work} (${why}): make room there (a full disk, the file-size limit of ulimit -f), or give another folder" >&2
        exit 1
      fi
    elif [ -e "${path}" ] || [ -L "${path}" ]; then
      echo "run-demo: ${path} is not a readable file of at most 1 MiB: the demo's game plays without it" >&2
    fi
  done
  for path in "${demo}"/zq*.bmp; do
    [ ! -e "${path}" ] && [ ! -L "${path}" ] || : > "${work}/${path##*/}"
  done
fi
cd -- "${work}"

# The folder is checked before the game starts (the check the front-end stand-in and playing by
# hand make too).
check_game_folder run-demo "the demo's folder" "${demo}" "${build}" "${data}" "${work}" || exit 1

make_new server.log && make_new frontend.log || exit 1

port="${DEMO_PORT:-}"
if [ -n "${port}" ]; then
  echo "== no test server: the game is pointed at 127.0.0.1 port ${port}"
else
  server_script="${DEMO_SERVER_SCRIPT:-${demo_script}}"
  if ! start_test_server "${bin}" "${server_script}" "${games}"; then
    echo "run-demo: the test server did not start" >&2
    exit 1
  fi
  # A script of nothing leaves the game logged in and waiting for a match up to its time limit.
  if waited grep -q '^testserver: .* holds no line but blanks and comments' server.log; then
    stop_server
    echo "run-demo: the test server's script ${server_script} holds no line but blanks and comments: the game would log in and wait for a match that never comes, up to its time limit" >&2
    exit 1
  fi
  echo "== test server on 127.0.0.1 port ${port}"
fi

echo "== gamehost"
# A hang guard only: a game of the demo takes well under a minute and a half on a machine busy
# with two loops per core, and each may take ten times that.
game_limit=900
status=0
resend_lost_interrupt
# The front-end stand-in reports each game on standard error: kept for the summary and shown.
(cd -- "${work}" && OSTREL_SERVER=127.0.0.1 OSTREL_PORT="${port}" OSTREL_PACK="${arena_pack}" \
  OSTREL_WORLD="${arena_world}" OSTREL_LOGIN="demo pilot" OSTREL_GAMES="${games}" \
  ARENA_FRAME_FILE="${work}/frame.png" ARENA_INPUT_SCRIPT="${input_script}" \
  exec timeout $((game_limit * games)) "${bin}/gamehost") 2> frontend.log &
# Waited for in the background, so that an interruption is taken at once.
game_pid=$!
started="${EPOCHREALTIME}"
# The test server ends by itself (status 0) once it has served its games; one that ends otherwise
# before the game (killed, crashed) leaves the game playing alone, which it would until the run's
# limit: the game is stopped then, and the summary says how and when the server ended.
# The game and the server are waited for with bash's own word silenced (`keep_stderr`), and no
# other command runs until the game is reaped: the summary's result line says how it ended.
server_gone=""
if [ -n "${server_pid}" ]; then
  ended=""
  ended_status=0
  { wait -n -p ended "${game_pid}" "${server_pid}" || ended_status=$?; } 2> /dev/null
  if [ "${ended}" = "${game_pid}" ]; then
    status="${ended_status}"
    game_pid=""
  else
    server_pid=""
    if [ "${ended_status}" -ne 0 ]; then
      gone_at="${EPOCHREALTIME}"
      stop_game
      server_gone="$(awk -v now="${gone_at}" -v start="${started}" \
        'BEGIN { printf "%.1f", now - start }') s after the game started, $(how_ended "${ended_status}")"
    fi
  fi
fi
if [ -n "${game_pid}" ]; then
  { wait "${game_pid}" || status=$?; } 2> /dev/null
  game_pid=""
fi
# The run's files are brought out of its folder into FOLDER (the test server, which may still be
# writing its log, writes on into the same file), the front end's lines naming where they are.
leave_work
keep_frame
cd -- "${demo}"
frame="$(demo_file frame.png)"
server_log="$(demo_file server.log)"
frontend_log="$(demo_file frontend.log)"
waited cat "${frontend_log}" >&2
if [ -n "${server_gone}" ]; then
  echo "gamehost stopped: the test server ended ${server_gone}"
else
  echo "gamehost exited with status ${status}"
fi

# The server ends by itself once the game has closed the connection: its end is waited for, with
# only a hang guard of two minutes, ten times its end on a busy machine.
[ -z "${server_pid}" ] || wait_process_end "${server_pid}" 120
stop_server
# A test server that did not end then, nor 10 s after its TERM, had stopped answering (stopped, or
# hung) at some time in the game.
server_hung="${stop_process_killed}"

if [ -z "${DEMO_PORT:-}" ]; then
  echo "== what the server received"
  waited cat "${server_log}"
fi
game_log="$(demo_file arena.log)"
echo "== the game's log: ${game_log:-not written}"
[ -z "${game_log}" ] || waited quiet cat "${game_log}" || true

# How far the game got, in stages: the server saw the login text, then the system report that
# the game sends only once the login has its answer, then the answer to its sync ping, which only
# a frame of the started world gives.
# The messages the server received: "<ms> <tcp|udp> <address> <type> <length> [seq N] [words W...]".
messages() { awk -v type="$1" '($2 == "tcp" || $2 == "udp") && $4 == type' "${server_log}"; }
count() { messages "$1" | wc -l; }
# A count whose command a signal ended is empty, which [[ takes as 0 (where [ says it is no number).
received() { [[ "$(count "$1")" -gt 0 ]]; }
# The words of the messages of a type, one message a line.
words() { messages "$1" | sed -n 's/.* words \(.*\)$/\1/p'; }
reached=0
login="no"
if received MSG_LOGIN; then
  reached=1
  login="sent, but not answered"
fi
if received MSG_SYSTEM_INFO; then
  reached=2
  login="yes, and the system report sent"
fi
arena="no"
if [ "${reached}" -eq 2 ] && received MSG_SYNC_PING; then
  reached=3
  arena="yes"
fi
frames="$(sed -n 's/^ostrel\.dll: game 1: .*, \([0-9]*\) frames shown$/\1/p' "${frontend_log}")"
# The games that returned to the front end, each said in a line of its own.
returned="$(grep -c '^ostrel\.dll: game [0-9]*: ' "${frontend_log}" || true)"
# The input script's steps wait for the game: a game that left it unfinished (said after the front
# end's line of the game), or whose wait ran past its frames (said as it did, before that line),
# said at which step and how long after the step before it.
stopped="$(awk -v prefix="input script ${input_script}: " '
  /^ostrel\.dll: game [0-9]+:/ { ++games }
  index($0, prefix) == 1 {
    game = games + (index($0, "not reached when the game ended") ? 0 : 1)
    print "game " game ": " substr($0, length(prefix) + 1)
  }' "${frontend_log}")"
# An input script the game could not open (missing, a folder): the game said why, and played
# without it.
unopened="$(awk -v prefix="ARENA_INPUT_SCRIPT: cannot open ${input_script}: " -v tail="; running without input" '
  index($0, prefix) == 1 && substr($0, length($0) - length(tail) + 1) == tail {
    print substr($0, length(prefix) + 1, length($0) - length(prefix) - length(tail)); exit
  }' "${frontend_log}")"
# The test server's last line says which side closed the connection, and when in ms since the
# game connected. A game whose server closed the connection plays on without it, and says nothing
# of it but a message on its screen, until its window is closed.
closed="$(sed -n 's/^testserver: the server closed the connection at \([0-9]*\) ms$/\1/p' "${server_log}" |
  head -n 1)"
if [ -n "${closed}" ]; then
  closed="$(awk -v ms="${closed}" 'BEGIN { printf "%.1f", ms / 1000 }') s after the game connected"
fi

# What happened in the match, from the server's side of the wire: the player's tank (whose id
# the server's match lines give) sent its states and shots and reported the damage the server's
# hits did (levels above 0); the remote tanks were in the arena with it.
own="$(sed -n "s/^match: player's tank \(0x[0-9A-F]*\) .* created$/\1/p" "${server_log}" | head -n 1)"
states="$(messages MSG_TANK_STATE | awk -v own="${own:-none}" '$3 == own' | wc -l)"
cannon="$(count MSG_TANK_FIRE)"
missiles="$(count MSG_CREATE_MISSILE)"
mines="$(count MSG_CREATE_MINE)"
passed="$(grep -c "^match: hit of .* on the player's tank" "${server_log}" || true)"
levels="$(words MSG_TANK_DAMAGE_LEVEL | awk '$1 > 0 { printf "%s%s", sep, $1; sep = " " }')"
# A hit report's first word is the hit tank's id, in decimal.
scored="$(words MSG_TANK_HIT | awk -v own="$((${own:-0}))" '$1 != own' | wc -l)"
tanks="$(sed -n 's/^match: tank 0x[0-9A-F]* "\(.*\)" created$/\1/p' "${server_log}" | paste -sd ' ' -)"
tankCount="$(grep -c '^match: tank 0x[0-9A-F]* ".*" created$' "${server_log}" || true)"
loadouts="$(count MSG_DESIGN_MODE)"
saved="no"
# The design screen's configuration file: the magic word, then the saved loadouts.
config="$(demo_file config.dat)"
if [ -n "${config}" ] && [ -e "${config}" ] && [ -n "$(od -An -tx1 -j4 -v "${config}" | tr -d ' 0\n')" ]; then
  saved="yes (${config})"
fi
# The demo's captures, where they are kept.
demo_captures=()
if [ "${demo}" = "${data}" ]; then
  for path in "${demo}"/zq*.bmp; do
    [ ! -e "${path}" ] || demo_captures+=("${path}")
  done
else
  for name in "${!kept[@]}"; do
    [[ "${name}" != zq*.bmp ]] || demo_captures+=("${kept[${name}]}")
  done
fi
captures="$(printf '%s\n' "${demo_captures[@]}" | sort | paste -sd ' ' -)"
# What the test server found wrong in what the game sent (framing, lengths, sequences, sources).
faults="$(grep -c '^fault:' "${server_log}" || true)"
# A folder that cannot take a file as large as a screen capture (a full disk, the file-size
# limit) is named with the reason: the game's captures, last frame, log and statistics are then
# missing or cut short, the captures without a word from the game. The limit's signal is ignored
# for the trial write, as the game ignores it.
unwritable=""
size=$((54 + 640 * 480 * 3))
# The trial's file is made new under a name of its own, never one a player's file or FIFO holds.
if ! trial="$(mktemp "${demo}/.run-demo-trial.XXXXXX" 2>&1)"; then
  unwritable="${trial##*: }"
  trial=""
elif ! why="$( (trap '' XFSZ && head -c "${size}" /dev/zero > "${trial}") 2>&1)"; then
  unwritable="${why##*: }"
  limit="$(ulimit -f)"
  if [ "${limit}" != unlimited ] && [ $((limit * 1024)) -lt "${size}" ]; then
    unwritable="${unwritable}: the file-size limit (ulimit -f) is ${limit} KB"
  fi
fi
[ -z "${trial}" ] || waited rm -f -- "${trial}"
trial=""
# The logs that the summary reads, cut short when the folder could not be written: the test
# server's lacks its last line (which side closed the connection, or its interruption), the front
# end's the line of a game's end.
cut=""
if [ -n "${unwritable}" ]; then
  if [ -z "${DEMO_PORT:-}" ] &&
    ! waited grep -q '^testserver: \(the .* closed the connection at\|interrupted$\)' "${server_log}"; then
    cut="server.log"
  fi
  if [ "${returned}" -lt "${games}" ]; then
    cut="${cut:+${cut} and }frontend.log"
  fi
fi
# The game's own word of a frame file it could not write.
frame_fault="$(sed -n 's/^ARENA_FRAME_FILE: cannot write .*: \([^:;]*\); the frames shown are not kept$/\1/p' "${frontend_log}" |
  head -n 1)"
# The story the player saw: who hit the player's tank, and when it was destroyed.
source "${repo}/scripts/lib/match_story.sh"
story="$(match_story "${own:-none}" "${server_log}")"
hitters="$(sed -n 's/^hitters //p' <<< "${story}")"
destroyed="$(sed -n 's/^destroyed //p' <<< "${story}")"

# What the front end's lines do not show: a game that did not return to it, or whose line could
# not be written.
no_end="the game did not return to the front end"
[ -z "${unwritable}" ] || no_end="frontend.log holds no line of the game's end: ${demo} could not be written"
[ -z "${server_gone}" ] || no_end="the game was stopped when the test server ended"
hung="did not end when the game had ended, nor 10 s after its TERM (stopped or hung): it was killed"

summary_started="yes"
echo "== summary"
if [ -n "${cut}" ]; then
  echo "records:       ${cut} cut short (${demo} could not be written: ${unwritable}): the lines below say what they hold"
fi
if [ -z "${DEMO_PORT:-}" ]; then
  if [ -n "${server_gone}" ]; then
    echo "test server:   ended ${server_gone}, before the game; the game was stopped"
  elif [ -n "${server_hung}" ]; then
    echo "test server:   ${hung}"
  fi
  echo "logged in:     ${login}"
  if [ -n "${closed}" ]; then
    echo "connection:    closed by the test server ${closed}; the game played on without it"
  fi
  echo "in the arena:  ${arena}"
fi
echo "frames drawn:  ${frames:-unknown (${no_end})}"
# Played to its end: every game returned to the front end without a word of a step not reached.
if [ -n "${input_script}" ]; then
  if [ -n "${unopened}" ]; then
    echo "input script:  not played: the game could not open ${input_script} (${unopened}) and ran without input"
  elif [ -n "${stopped}" ]; then
    waited sed 's/^/input script:  /' <<< "${stopped}"
  elif [ "${returned}" -lt "${games}" ]; then
    echo "input script:  game $((returned + 1)): not known (${no_end}): ${input_script}"
  else
    echo "input script:  played to its end: ${input_script}"
  fi
fi
if [ -z "${DEMO_PORT:-}" ]; then
  echo "states sent:   ${states} (MSG_TANK_STATE of the player's tank ${own:-none})"
  echo "shots sent:    ${cannon} fired (MSG_TANK_FIRE), ${missiles} missiles (MSG_CREATE_MISSILE), ${mines} mines (MSG_CREATE_MINE)"
  echo "hits taken:    ${passed} passed by the server, damage levels reported: ${levels:-none}"
  if [ -n "${hitters}" ]; then
    echo "hit by:        ${hitters}"
  fi
  if [ "${destroyed}" = no ] && [[ "${cut}" == server.log* ]]; then
    destroyed="not in server.log, which is cut short"
  fi
  echo "destroyed:     ${destroyed}"
  echo "hits scored:   ${scored} reported on other tanks (MSG_TANK_HIT)"
  echo "tanks seen:    ${tankCount} remote tanks in the arena${tanks:+ (${tanks})}"
  if [ "${loadouts}" -eq 0 ] && [ "${reached}" -ge 2 ] && [[ "${cut}" != server.log* ]]; then
    # Without an input script nothing presses the design screen's Done.
    why=""
    [ -n "${input_script}" ] || why="; no input script, ARENA_INPUT_SCRIPT is empty"
    [ -z "${unopened}" ] || why="; the input script was not played"
    echo "design screen: never left (no loadout taken, MSG_DESIGN_MODE${why}), configuration saved: ${saved}"
  else
    echo "design screen: ${loadouts} loadouts taken (MSG_DESIGN_MODE), configuration saved: ${saved}"
  fi
  if [ "${faults}" -gt 0 ]; then
    echo "server faults: ${faults} in what the game sent, the first: $(sed -n 's/^fault: //p;T;q' "${server_log}")"
  fi
fi
echo "game log:      ${game_log:-not written}"
barf="$(demo_file barf.txt)"
if [ -n "${barf}" ] && [ -e "${barf}" ]; then
  echo "barf.txt:      ${barf}"
else
  echo "barf.txt:      not written"
fi
# The last frame, where it is kept (none when the run made none); the game's word of a frame it
# could not write names the run's own file.
if [ -n "${frame}" ] && [ -e "${frame}" ]; then
  echo "last frame:    ${frame}${frame_place}${frame_fault:+ (the game could not write every frame: ${frame_fault})}"
elif [ -n "${frame_fault}" ]; then
  echo "last frame:    not kept: the game could not write it (${frame_fault})"
elif [ -n "${unwritable}" ]; then
  echo "last frame:    none kept (${demo} could not be written)"
else
  echo "last frame:    none shown"
fi
echo "captures:      ${captures:-none}"
if [ -n "${unwritable}" ]; then
  echo "folder:        ${demo} could not be written: ${unwritable}"
fi
if [ -n "${server_gone}" ]; then
  echo "result:        the test server ended ${server_gone}, before the game; the game was stopped"
  exit 1
fi
if [ -n "${closed}" ]; then
  limit=""
  [ "${status}" -ne 124 ] || limit=" until the run's limit of $((game_limit * games)) s (gamehost status 124)"
  echo "result:        the test server closed the connection ${closed}; the game played on without it${limit}"
  exit $((status == 0 ? 1 : status))
fi
if [ -n "${server_hung}" ]; then
  echo "result:        the test server ${hung}"
  exit 1
fi
if [ -n "${cut}" ]; then
  echo "result:        the run's records are cut short (${cut}): ${demo} could not be written: ${unwritable}"
  exit 1
fi
if [ "${status}" -gt 128 ]; then
  echo "result:        gamehost was $(how_ended "${status}")"
  exit "${status}"
elif [ "${status}" -ne 0 ]; then
  echo "result:        gamehost failed with status ${status}"
  exit "${status}"
fi
if [ -n "${unopened}" ]; then
  echo "result:        the input script was not played: the game could not open ${input_script} (${unopened})"
  exit 1
fi
# Without the test server only the frames drawn can be judged.
if [ -n "${DEMO_PORT:-}" ]; then
  if [ "${frames:-0}" -eq 0 ]; then
    echo "result:        the game drew no frame against 127.0.0.1 port ${port}"
    exit 1
  fi
  echo "result:        the game drew frames against 127.0.0.1 port ${port} (the match is judged only with the test server)"
  exit 0
fi
if [ "${reached}" -lt 3 ] || [ "${frames:-0}" -eq 0 ]; then
  # A game on the design screen answers no sync ping, so it is not seen in the arena.
  why=""
  [ "${reached}" -eq 2 ] && [ "${loadouts}" -eq 0 ] && why=": the design screen was never left"
  echo "result:        the game did not get as far as it should (into the arena, drawing frames)${why}"
  exit 1
fi
if [ "${faults}" -gt 0 ]; then
  echo "result:        the test server found faults in what the game sent: ${faults} (${server_log})"
  exit 1
fi
if [ -n "${stopped}" ]; then
  echo "result:        the input script did not play to its end: $(head -n 1 <<< "${stopped}")"
  exit 1
fi
# What the match must show: the player's states and each kind of shot on the wire, the damage of
# a hit taken, the remote tanks and a screen capture.
missing=""
[ "${states}" -gt 0 ] || missing="${missing} states"
[ "${cannon}" -gt 0 ] && [ "${missiles}" -gt 0 ] && [ "${mines}" -gt 0 ] || missing="${missing} shots"
[ -n "${levels}" ] || missing="${missing} hits-taken"
[ "${tankCount}" -gt 0 ] || missing="${missing} tanks"
[ -n "${captures}" ] || missing="${missing} captures"
if [ -n "${missing}" ]; then
  echo "result:        the match is missing:${missing}${unwritable:+ (${demo} could not be written: ${unwritable})}"
  exit 1
fi
echo "result:        the game played the match (into the arena, drawing frames, fighting)"

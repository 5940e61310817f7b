#!/usr/bin/env bash
# Runs the demo's match from a build folder: the test server on loopback with the demo's script
# (data/demo/depot.txt: the player's tank, remote tanks that drive and fire, the arena's team
# objects, hits on the player, the quit soon after its destruction, and the match's answers),
# then the host program, headless (ARENA_DISPLAY=sdl shows a window instead), with the front-end
# stand-in and the demo's input script (data/demo/input.txt), in the folder BUILD/demo (or
# FOLDER). The last frame shown is kept as "frame.png" (ARENA_FRAME_FILE names another file). It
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
# build (one that holds no programs, such as BUILD/bin, is said). The build's demo folder holds no
# player's file: the game plays there, each run starting without a saved configuration, a log or
# captures, and the demo's configuration is "config.dat". FOLDER may be a player's folder (the
# play folder among them), of which no file is ever set aside, moved, written or removed: the
# files of the demo's data it lacks are copied from the build's (scripts/lib/game_folder.sh), and
# the game plays in a folder of the run's own made new inside it (FOLDER/.run-demo-game.XXXXXX)
# with what it reads there: the packs, height map and pictures as hard links to the folder's
# copies, since it opens none of them to write (copies where no link can be made), and copies of
# the player's key bindings "control.dat" and chat macros "macro.dat"; without the player's saved
# configuration or log. Once the
# game has ended, whatever the outcome, its configuration, log and statistics are kept in FOLDER
# as "config.dat.demo", "config.dat.bad.demo", "arena.log.demo" and "barf.txt.demo", its screen
# captures take the next free numbers there, and the run's folder of the game is removed. The
# run's own files in FOLDER ("server.log", "frontend.log", "frame.png", the "NAME.demo") are
# listed with the copies (FOLDER/.game-data): a file of the player's at one of those names, or a
# list that is not the scripts' (a link, a FIFO), is named and the run stops with status 1,
# touching nothing; so does a copy that cannot be made (a full disk, the file-size limit). A
# FOLDER that is not a folder, or more than two arguments, end the run with status 2. A run ended
# outright (KILL, the out-of-memory killer, a machine that stops) leaves its folder of the game,
# which the next run in FOLDER removes. A FOLDER/.run-demo-kept.XXXXXX that holds the player's
# files, as a run of this script's earlier version ended outright left them, is named and the run
# stops with status 1, touching nothing, for them to be moved back by hand.
# The folder's packs, height map and pictures are checked with r3xtool before the game starts: a
# file missing, damaged or not a regular file is named, and the demo ends with status 1 (a damaged
# file of the build's demo data is removed, so that building the demo's data makes it again; a
# file of the player's own is named as the player's, which no build mends).
# DEMO_PORT=N (1 to 65535; another value is named and ends the run with status 2 before anything
# starts) skips the test server and points the game at 127.0.0.1 port N instead; the summary
# judges the login, the world and the match by what the test server received, so it then
# reports none of them and judges the frames drawn alone.
# DEMO_SERVER_SCRIPT=FILE gives the test server another script than the demo's, and
# ARENA_INPUT_SCRIPT=FILE the game another input script (empty: none).
# DEMO_ARENA names the arena (scripts/lib/arena.sh): "depot", the second arena and the default,
# or "arena", the test arena, whose match is data/demo/server.txt.
# DEMO_GAMES=N has the one game process play N games in a row (the front-end stand-in asks for
# them), each against a fresh test server on the same port and with the input script played
# again; the summary counts the whole run and the frames of the first game.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
# What builds the programs and the demo's data into build/programs.
build_command="cmake --preset programs && cmake --build --preset programs (or bash scripts/demo.sh)"
source "${repo}/scripts/lib/build_folder.sh"
take_arguments "$0" 2 "$@"
need_tools run-demo 1 awk sed grep flock timeout od paste find cksum
find_build run-demo "${1:-${repo}/build/programs}" 1 "${build_command}" \
  gamehost testserver ostrel.dll battle.dll r3xtool
demo="${2:-${build}/demo}"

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

if { [ -e "${demo}" ] || [ -L "${demo}" ]; } && [ ! -d "${demo}" ]; then
  echo "run-demo: ${demo} is not a folder: give a folder for FOLDER (or none: the build's demo folder)" >&2
  exit 2
fi
mkdir -p "${demo}"
demo="$(cd "${demo}" && pwd)"
source "${repo}/scripts/lib/folder_lock.sh"
hold_folder run-demo "${demo}" "run of the demo" 1
cd "${demo}"

data="$(cd "${build}" && mkdir -p demo && cd demo && pwd)"
# The paths the game is given, taken from FOLDER as the script's own are: the game plays in a
# folder of its own.
frame="${ARENA_FRAME_FILE:-${demo}/frame.png}"
[[ "${frame}" == /* ]] || frame="${demo}/${frame}"
input_script="${ARENA_INPUT_SCRIPT-${repo}/data/demo/input.txt}"
[ -z "${input_script}" ] || [[ "${input_script}" == /* ]] || input_script="${demo}/${input_script}"
# The files the game writes in its folder, besides its captures ("zq000000.bmp" ...), and the
# player's files it reads there besides the demo's data (game_files): in a player's folder the
# game plays in a folder of the run's own, so that none of them is ever set aside, written or
# removed.
player_files=(config.dat config.dat.bad arena.log barf.txt)
player_inputs=(control.dat macro.dat)
source "${repo}/scripts/lib/own_file.sh"
source "${repo}/scripts/lib/game_folder.sh"
# An earlier version of this script set the player's files aside in FOLDER/.run-demo-kept.XXXXXX
# while its game played, and put them back after it: a run of it ended outright (killed) left them
# there. This one never moves a player's file: it names them and stops, touching nothing.
for earlier in "${demo}"/.run-demo-kept.*; do
  if [ -d "${earlier}" ] && [ ! -L "${earlier}" ] && [ -n "$(ls -A "${earlier}" 2> /dev/null)" ]; then
    echo "run-demo: ${earlier} holds the player's files $(ls -A "${earlier}" | paste -sd ' ' -), which an earlier version of this script set aside in a run ended outright (killed): this run moves no file of the player's, so it stops and leaves the folder as it is: move them back into ${demo} by hand (a file of the same name there may be that run's game's), and remove ${earlier}" >&2
    exit 1
  fi
done
# What the run writes in a folder not the build's demo data is its own (scripts/lib/game_folder.sh):
# the test server's and the front end's logs, the last frame, and the demo's files of the game
# (NAME.demo). A file of the player's at one of those names is named, and the run stops before
# anything there is touched.
run_files=()
if [ "${demo}" != "${data}" ]; then
  own_list_check run-demo "${demo}" || exit 1
  run_files=(server.log frontend.log "${player_files[@]/%/.demo}")
  [ -n "${ARENA_FRAME_FILE:-}" ] || run_files+=(frame.png)
  claim_own run-demo "${demo}" "${run_files[@]}" || exit 1
fi

# remove_game_folder FOLDER: removes a folder where a run's game played: what the run put there
# (the links to what the game reads, or their copies, and the stand-ins of the numbers taken) and
# what its game wrote there (its configuration, log, statistics and captures), then the folder.
# One that still holds anything else is not the run's alone: it is named and left as it is.
remove_game_folder() {
  local name
  for name in "${game_files[@]}" "${player_inputs[@]}" "${player_files[@]}"; do
    rm -f "$1/${name}" 2> /dev/null || true
  done
  rm -f "$1"/zq*.bmp 2> /dev/null || true
  if ! rmdir "$1" 2> /dev/null; then
    echo "run-demo: $1, a folder where a run's game played, holds files the run did not make ($(ls -A "$1" | paste -sd ' ' -)): it is left as it is" >&2 || true
  fi
}
# What earlier runs left of their own: the empty folder of one of the earlier version's, and the
# folder of the game of a run ended outright (killed).
for earlier in "${demo}"/.run-demo-kept.* "${demo}"/.run-demo-game.*; do
  [ -d "${earlier}" ] && [ ! -L "${earlier}" ] || continue
  remove_game_folder "${earlier}"
done

for file in "${game_files[@]}"; do
  # A link to itself makes every later build fail ("Too many levels of symbolic links").
  if [ -L "${demo}/${file}" ] && [ "$(readlink "${demo}/${file}")" = "${demo}/${file}" ]; then
    rm -f "${demo}/${file}"
  fi
done
# The files the game reads: a folder of the player's own takes copies of those it lacks.
[ "${demo}" = "${data}" ] || copy_game_data run-demo "${demo}" "${data}" || exit 1

# The folder is checked before the game starts (the check the front-end stand-in and playing by
# hand make too).
check_game_folder run-demo "the demo's folder" "${demo}" "${build}" "${data}" || exit 1

# A frame file named by ARENA_FRAME_FILE is the caller's to be written.
[ -z "${ARENA_FRAME_FILE:-}" ] || rm -f "${frame}"
[ "${demo}" != "${data}" ] || rm -f server.log frontend.log "${frame}"
make_new server.log && make_new frontend.log || exit 1

server_pid=""
game_pid=""
source "${repo}/scripts/lib/stop_process.sh"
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
interrupted() {
  trap '' INT TERM HUP
  stop_game
  stop_server
  # A closed terminal takes these lines no more: the run ends all the same.
  echo "== summary" 2> /dev/null || true
  echo "result:        interrupted: the game and the test server are stopped" 2> /dev/null || true
  exit 130
}

# Where the game plays, each demo its own game from no saved configuration (the game appends to
# an existing log, and its captures take the next free numbers): the build's demo folder, which
# holds no player's file, once what earlier runs left there is removed; any other folder in a
# folder of the run's own made new inside it (`work`), which holds what the game reads there, so
# that the game never opens a file of the player's to write it (nor renames one, as it does a
# pending update "NAME.dl_"). Its files are then kept in FOLDER under names the run owns
# (bring_out) and the folder is removed, whatever the run's outcome.
work=""
# The names of the captures taken in FOLDER, which stand taken in the run's folder too.
declare -A taken=()
# The demo's captures, where they are once the game has ended.
demo_captures=()
# bring_out: the demo's files out of the run's folder into FOLDER: the game's configuration, log
# and statistics as NAME.demo, its captures at their numbers (FOLDER's first free ones when the
# game took them; a number taken meanwhile gives way to the next free one). A move never replaces
# what stands at its name (mv -n makes it new there): a file that cannot be moved stays where it
# is, and is counted in `left_in_work`.
bring_out() {
  local file name path number=0 target new=()
  demo_captures=()
  left_in_work=0
  if [ "${work}" = "${demo}" ]; then
    for path in "${demo}"/zq*.bmp; do
      [ ! -e "${path}" ] || demo_captures+=("${path}")
    done
    return 0
  fi
  for file in "${player_files[@]}"; do
    [ -e "${work}/${file}" ] || continue
    mv -n -T "${work}/${file}" "${demo}/${file}.demo" 2> /dev/null || true
    [ ! -e "${work}/${file}" ] || left_in_work=$((left_in_work + 1))
  done
  for path in "${work}"/zq*.bmp; do
    if [ -e "${path}" ] && [ -z "${taken[${path##*/}]:-}" ]; then
      new+=("${path##*/}")
    fi
  done
  [ "${#new[@]}" -eq 0 ] || mv -n -t "${demo}" -- "${new[@]/#/${work}/}" 2> /dev/null || true
  for name in "${new[@]}"; do
    target="${name}"
    while [ -e "${work}/${name}" ] && [ "${number}" -le 999999 ]; do
      printf -v target 'zq%06d.bmp' "${number}"
      number=$((number + 1))
      [ ! -e "${demo}/${target}" ] && [ ! -L "${demo}/${target}" ] || continue
      mv -n -T "${work}/${name}" "${demo}/${target}" 2> /dev/null || true
      # A move that failed with its name free is not for another number to mend.
      [ -e "${demo}/${target}" ] || [ -L "${demo}/${target}" ] || break
    done
    if [ -e "${work}/${name}" ]; then
      demo_captures+=("${work}/${name}")
      left_in_work=$((left_in_work + 1))
    else
      demo_captures+=("${demo}/${target}")
    fi
  done
}
# leave_work: the demo's files brought out, and the run's folder removed when nothing of the
# demo's is left in it.
leave_work() {
  [ -n "${work}" ] && [ "${work}" != "${demo}" ] || return 0
  bring_out
  [ "${left_in_work}" -ne 0 ] || remove_game_folder "${work}"
}
# Where the demo's file NAME of the game is once it has been brought out.
demo_file() {
  if [ "${work}" = "${demo}" ]; then
    echo "${demo}/$1"
  elif [ -e "${work}/$1" ] || [ -L "${work}/$1" ]; then
    echo "${work}/$1"
  else
    echo "${demo}/$1.demo"
  fi
}
# Whatever ends the run, the demo's files are brought out, its folder of the game removed and its
# own files listed, a signal then ignored: a closed terminal's hangup that comes only then ends
# none of it half done.
trap 'trap "" INT TERM HUP; stop_game; stop_server; leave_work; [ "${#run_files[@]}" -eq 0 ] || list_own "${demo}" "${run_files[@]}"' EXIT
trap interrupted INT TERM HUP

if [ "${demo}" = "${data}" ]; then
  work="${demo}"
  for file in "${player_files[@]}"; do
    rm -f "${file}" "${file}.demo"
  done
  rm -f zq*.bmp
else
  if ! work="$(mktemp -d "${demo}/.run-demo-game.XXXXXX" 2>&1)"; then
    echo "run-demo: ${demo} cannot take the folder the game plays in (${work##*: }): make room there, or give another folder" >&2
    work=""
    exit 1
  fi
  # What the game reads there: the demo's data as the folder holds it (the scripts' own copies,
  # checked above), and copies of the player's key bindings and chat macros when they are files it
  # can read (of at most 1 MiB: the game reads few of their bytes). The game opens none of the
  # data's names to write (it writes only its configuration, log, statistics, captures and the
  # frame file), so each is a hard link to the folder's copy, which takes no room (a folder that
  # cannot take a capture still plays, and says so); a copy where no link can be made (a file of
  # another file system behind a symbolic link). The player's own files are never linked.
  inputs=()
  for file in "${game_files[@]}"; do
    ln -L "${demo}/${file}" "${work}/${file}" 2> /dev/null || inputs+=("${file}")
  done
  for file in "${player_inputs[@]}"; do
    path="${demo}/${file}"
    if [ -f "${path}" ] && [ -r "${path}" ] && [ "$(stat -L -c %s "${path}")" -le 1048576 ]; then
      inputs+=("${file}")
    elif [ -e "${path}" ] || [ -L "${path}" ]; then
      echo "run-demo: ${path} is not a readable file of at most 1 MiB: the demo's game plays without it" >&2
    fi
  done
  for file in "${inputs[@]}"; do
    if ! why="$(copy_new "${demo}/${file}" "${work}/${file}")"; then
      echo "run-demo: ${demo}/${file} cannot be copied into the folder the game plays in, ${work} (${why}): make room there (a full disk, the file-size limit of ulimit -f), or give another folder" >&2
      exit 1
    fi
  done
  # The game takes the first capture number free in its folder: the numbers taken in FOLDER stand
  # taken there too (empty files of the run's), so that its captures keep theirs in FOLDER.
  for path in "${demo}"/zq*.bmp; do
    if [ -e "${path}" ] || [ -L "${path}" ]; then
      taken["${path##*/}"]=yes
      : > "${work}/${path##*/}"
    fi
  done
fi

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
  if grep -q '^testserver: .* holds no line but blanks and comments' server.log; then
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
# The front-end stand-in reports each game on standard error: kept for the summary and shown.
(cd "${work}" && OSTREL_SERVER=127.0.0.1 OSTREL_PORT="${port}" OSTREL_PACK="${arena_pack}" \
  OSTREL_WORLD="${arena_world}" OSTREL_LOGIN="demo pilot" OSTREL_GAMES="${games}" \
  ARENA_FRAME_FILE="${frame}" ARENA_INPUT_SCRIPT="${input_script}" \
  exec timeout $((game_limit * games)) "${bin}/gamehost") 2> frontend.log &
# Waited for in the background, so that an interruption is taken at once.
game_pid=$!
started="${EPOCHREALTIME}"
# The test server ends by itself (status 0) once it has served its games; one that ends otherwise
# before the game (killed, crashed) leaves the game playing alone, which it would until the run's
# limit: the game is stopped then, and the summary says how and when the server ended.
server_gone=""
if [ -n "${server_pid}" ]; then
  ended=""
  ended_status=0
  wait -n -p ended "${game_pid}" "${server_pid}" || ended_status=$?
  if [ "${ended}" = "${game_pid}" ]; then
    status="${ended_status}"
    game_pid=""
  else
    server_pid=""
    if [ "${ended_status}" -ne 0 ]; then
      how="exited with status ${ended_status}"
      if [ "${ended_status}" -gt 128 ]; then
        how="killed by signal $(kill -l $((ended_status - 128))) (status ${ended_status})"
      fi
      server_gone="$(awk -v now="${EPOCHREALTIME}" -v start="${started}" \
        'BEGIN { printf "%.1f", now - start }') s after the game started, ${how}"
      stop_game
    fi
  fi
fi
if [ -n "${game_pid}" ]; then
  wait "${game_pid}" || status=$?
  game_pid=""
fi
bring_out
# The front end names the game's log and statistics, and a file of the game's folder it found
# wrong, in that folder: its lines name them where they are kept, or copied from.
# The log is written anew only then, and no longer than it was.
if [ "${work}" != "${demo}" ] && grep -qF -- "${work}/" frontend.log; then
  shown="$(cat frontend.log)"
  for file in arena.log barf.txt; do
    shown="${shown//"${work}/${file}"/$(demo_file "${file}")}"
  done
  for file in "${game_files[@]}"; do
    shown="${shown//"${work}/${file}"/${demo}/${file}}"
  done
  { make_new frontend.log && printf '%s\n' "${shown}" > frontend.log; } || true
fi
cat frontend.log >&2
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
  cat server.log
fi
echo "== the game's log: $(demo_file arena.log)"
cat "$(demo_file arena.log)" 2>/dev/null || true

# How far the game got, in stages: the server saw the login text, then the system report that
# the game sends only once the login has its answer, then the answer to its sync ping, which only
# a frame of the started world gives.
# The messages the server received: "<ms> <tcp|udp> <address> <type> <length> [seq N] [words W...]".
messages() { awk -v type="$1" '($2 == "tcp" || $2 == "udp") && $4 == type' server.log; }
count() { messages "$1" | wc -l; }
received() { [ "$(count "$1")" -gt 0 ]; }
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
frames="$(sed -n 's/^ostrel\.dll: game 1: .*, \([0-9]*\) frames shown$/\1/p' frontend.log)"
# The games that returned to the front end, each said in a line of its own.
returned="$(grep -c '^ostrel\.dll: game [0-9]*: ' frontend.log || true)"
# The input script's steps wait for the game: a game that left it unfinished (said after the front
# end's line of the game), or whose wait ran past its frames (said as it did, before that line),
# said at which step and how long after the step before it.
stopped="$(awk -v prefix="input script ${input_script}: " '
  /^ostrel\.dll: game [0-9]+:/ { ++games }
  index($0, prefix) == 1 {
    game = games + (index($0, "not reached when the game ended") ? 0 : 1)
    print "game " game ": " substr($0, length(prefix) + 1)
  }' frontend.log)"
# An input script the game could not open (missing, a folder): the game said why, and played
# without it.
unopened="$(awk -v prefix="ARENA_INPUT_SCRIPT: cannot open ${input_script}: " -v tail="; running without input" '
  index($0, prefix) == 1 && substr($0, length($0) - length(tail) + 1) == tail {
    print substr($0, length(prefix) + 1, length($0) - length(prefix) - length(tail)); exit
  }' frontend.log)"
# The test server's last line says which side closed the connection, and when in ms since the
# game connected. A game whose server closed the connection plays on without it, and says nothing
# of it but a message on its screen, until its window is closed.
closed="$(sed -n 's/^testserver: the server closed the connection at \([0-9]*\) ms$/\1/p' server.log |
  head -n 1)"
if [ -n "${closed}" ]; then
  closed="$(awk -v ms="${closed}" 'BEGIN { printf "%.1f", ms / 1000 }') s after the game connected"
fi

# What happened in the match, from the server's side of the wire: the player's tank (whose id
# the server's match lines give) sent its states and shots and reported the damage the server's
# hits did (levels above 0); the remote tanks were in the arena with it.
own="$(sed -n "s/^match: player's tank \(0x[0-9A-F]*\) .* created$/\1/p" server.log | head -n 1)"
states="$(messages MSG_TANK_STATE | awk -v own="${own:-none}" '$3 == own' | wc -l)"
cannon="$(count MSG_TANK_FIRE)"
missiles="$(count MSG_CREATE_MISSILE)"
mines="$(count MSG_CREATE_MINE)"
passed="$(grep -c "^match: hit of .* on the player's tank" server.log || true)"
levels="$(words MSG_TANK_DAMAGE_LEVEL | awk '$1 > 0 { printf "%s%s", sep, $1; sep = " " }')"
# A hit report's first word is the hit tank's id, in decimal.
scored="$(words MSG_TANK_HIT | awk -v own="$((${own:-0}))" '$1 != own' | wc -l)"
tanks="$(sed -n 's/^match: tank 0x[0-9A-F]* "\(.*\)" created$/\1/p' server.log | paste -sd ' ' -)"
tankCount="$(grep -c '^match: tank 0x[0-9A-F]* ".*" created$' server.log || true)"
loadouts="$(count MSG_DESIGN_MODE)"
saved="no"
# The design screen's configuration file: the magic word, then the saved loadouts.
config="$(demo_file config.dat)"
if [ -e "${config}" ] && [ -n "$(od -An -tx1 -j4 -v "${config}" | tr -d ' 0\n')" ]; then
  saved="yes (${config})"
fi
captures="${demo_captures[*]}"
# What the test server found wrong in what the game sent (framing, lengths, sequences, sources).
faults="$(grep -c '^fault:' server.log || true)"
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
[ -z "${trial}" ] || rm -f "${trial}"
# The logs that the summary reads, cut short when the folder could not be written: the test
# server's lacks its last line (which side closed the connection, or its interruption), the front
# end's the line of a game's end.
cut=""
if [ -n "${unwritable}" ]; then
  if [ -z "${DEMO_PORT:-}" ] &&
    ! grep -q '^testserver: \(the .* closed the connection at\|interrupted$\)' server.log; then
    cut="server.log"
  fi
  if [ "${returned}" -lt "${games}" ]; then
    cut="${cut:+${cut} and }frontend.log"
  fi
fi
# The game's own word of a frame file it could not write.
frame_fault="$(sed -n 's/^ARENA_FRAME_FILE: cannot write .*: \([^:;]*\); the frames shown are not kept$/\1/p' frontend.log |
  head -n 1)"
# The story the player saw: who hit the player's tank, and when it was destroyed.
source "${repo}/scripts/lib/match_story.sh"
story="$(match_story "${own:-none}" server.log)"
hitters="$(sed -n 's/^hitters //p' <<< "${story}")"
destroyed="$(sed -n 's/^destroyed //p' <<< "${story}")"

# What the front end's lines do not show: a game that did not return to it, or whose line could
# not be written.
no_end="the game did not return to the front end"
[ -z "${unwritable}" ] || no_end="frontend.log holds no line of the game's end: ${demo} could not be written"
[ -z "${server_gone}" ] || no_end="the game was stopped when the test server ended"
hung="did not end when the game had ended, nor 10 s after its TERM (stopped or hung): it was killed"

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
    sed 's/^/input script:  /' <<< "${stopped}"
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
    echo "server faults: ${faults} in what the game sent, the first: $(sed -n 's/^fault: //p;T;q' server.log)"
  fi
fi
echo "game log:      $(demo_file arena.log)"
if [ -e "$(demo_file barf.txt)" ]; then
  echo "barf.txt:      $(demo_file barf.txt)"
else
  echo "barf.txt:      not written"
fi
if [ -e "${frame}" ]; then
  echo "last frame:    ${frame}"
elif [ -n "${frame_fault}" ]; then
  echo "last frame:    not kept: ${frame} could not be written: ${frame_fault}"
elif [ -n "${unwritable}" ] && [ "$(dirname "${frame}")" = "${demo}" ]; then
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
if [ "${status}" -ne 0 ]; then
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
  echo "result:        the test server found faults in what the game sent: ${faults} (${demo}/server.log)"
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

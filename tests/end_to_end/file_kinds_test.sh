#!/usr/bin/env bash
# Every file that the programs and scripts open, in turn as a FIFO, a socket, a folder, a link to
# /dev/zero and a huge sparse file, with the program or script that opens it: it says which file
# in a line, ends (the time limit is a hang guard only) and holds no memory after the file's
# length.
#   file_kinds_test.sh REPO BUILD GROUP
# GROUP is "tools" (probex, r3xtool, mkdata, testserver, soundcheck, run-demo's server script),
# "game" (the game's files read up to the world's start, the front end's reading of its log and
# statistics, a link at the statistics' name) or "play" (the files of a game played with the design screen and a capture).
set -uo pipefail
repo="$1"
build="$2"
group="$3"
bin="${build}/bin"
source "$(dirname "$0")/scratch.sh"

kinds=(fifo socket folder zero sparse)
# The most memory a row's program may hold, in KB: far below the huge file's length.
memory_limit=$((1024 * 1024))
# A hang guard only: each row's program answers in a second or two.
time_limit=300

# The words a tool names a kind by.
kind_words() {
  case "$1" in
    fifo) echo "a FIFO" ;;
    socket) echo "a socket" ;;
    folder) echo "a folder" ;;
    zero) echo "a device" ;;
  esac
}

# make_kind PATH KIND puts the kind at PATH, whatever stood there gone.
make_kind() {
  rm -rf "$1"
  case "$2" in
    fifo) mkfifo "$1" ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$1" ;;
    folder) mkdir "$1" ;;
    zero) ln -s /dev/zero "$1" ;;
    sparse) truncate -s 3G "$1" ;;
  esac
}

# A folder of the demo's data, linked to the build's, as the game's working folder.
row_folder="${folder}/row"
reset_folder() {
  local data
  rm -rf "${row_folder}"
  mkdir -p "${row_folder}"
  for data in depot.r3x depot.amp Equip.r3x Design.r3x game.r3x load.bmp cursor.bmp; do
    ln -s "${build}/demo/${data}" "${row_folder}/${data}"
  done
}

failures=0
# row FILE KIND LINE COMMAND...: with KIND at FILE of the row's folder, COMMAND run there ends
# before the hang guard, within the memory limit, and says LINE (a part of one of its lines; for
# the game, of its log too). An empty LINE checks the bounds alone.
row() {
  local file="$1" kind="$2" line="$3"
  shift 3
  reset_folder
  make_kind "${row_folder}/${file}" "${kind}"
  local output status memory
  output="$(cd "${row_folder}" && /usr/bin/time -f 'memory %M' -o "${folder}/time.txt" \
    timeout "${time_limit}" "$@" 2>&1)"
  status=$?
  memory="$(sed -n 's/^memory \([0-9]*\)$/\1/p' "${folder}/time.txt")"
  if [ -f "${row_folder}/arena.log" ] && [ ! -L "${row_folder}/arena.log" ] &&
    [ "$(stat -c %s "${row_folder}/arena.log")" -lt 1048576 ]; then
    output="${output}"$'\n'"$(cat "${row_folder}/arena.log")"
  fi
  local problem=""
  if [ "${status}" -eq 124 ]; then
    problem="still running after the hang guard's ${time_limit} s"
  elif [ -z "${memory}" ] || [ "${memory}" -gt "${memory_limit}" ]; then
    problem="held ${memory:-unknown} KB"
  elif [ -n "${line}" ] && ! grep -qF -- "${line}" <<< "${output}"; then
    problem="did not say: ${line}"
  fi
  if [ -n "${problem}" ]; then
    echo "FAIL: ${file} as ${kind}, $*: ${problem}" >&2
    echo "${output}" | head -n 20 >&2
    failures=$((failures + 1))
  else
    echo "ok: ${file} as ${kind}: ${memory} KB"
  fi
}

# tool_rows NAME TOOL_WORDS COMMAND... with FILE in COMMAND standing for the row's file: each kind
# named as "TOOL: cannot open PATH: it is KIND, not a file", the huge file as the sparse line.
tool_rows() {
  local file="$1" action="$2" sparse="$3"
  shift 3
  local path="${row_folder}/${file}" kind line
  for kind in "${kinds[@]}"; do
    if [ "${kind}" = sparse ]; then
      line="${sparse//FILE/${path}}"
    else
      line="cannot ${action} ${path}: it is $(kind_words "${kind}"), not a file"
    fi
    row "${file}" "${kind}" "${line}" "${@//FILE/${path}}"
  done
}

if [ "${group}" = tools ]; then
  for kind in "${kinds[@]}"; do
    line="probex: ip.dat cannot be read: it is $(kind_words "${kind}"), not a file: the default server name is shown"
    [ "${kind}" != sparse ] ||
      line="probex: ip.dat: its first word is longer than 255 characters"
    row ip.dat "${kind}" "${line}" "${bin}/probex"
  done
  tool_rows x.r3x open "r3xtool: FILE: no member \"x.wld\"" "${bin}/r3xtool" world x.wld FILE
  tool_rows x.wld open "" "${bin}/r3xtool" world FILE
  tool_rows x.amp open "r3xtool: FILE: not a valid arena map" "${bin}/r3xtool" amp FILE
  tool_rows x.bmp open "" "${bin}/r3xtool" bmp FILE
  tool_rows x.r3x open "" "${bin}/r3xtool" pack list FILE
  for kind in "${kinds[@]}"; do
    line="${row_folder}/depot.amp is not a regular file but $(kind_words "${kind}")"
    [ "${kind}" != sparse ] || line="${row_folder}/depot.amp is damaged"
    row depot.amp "${kind}" "${line}" "${bin}/r3xtool" folder . depot.r3x depotpc.wld
  done
  too_long="cannot read FILE: it holds more than 64 MB, more than any input"
  tool_rows x.wld open "${too_long}" "${bin}/mkdata" pack out.r3x FILE
  tool_rows x.wld open "${too_long}" "${bin}/mkdata" wld-binary FILE out.wld
  tool_rows x.bmp write "" "${bin}/mkdata" bmp FILE 8 8
  tool_rows script.txt open "${too_long}" "${bin}/testserver" --script FILE
  tool_rows mix.raw open "cannot read FILE: it holds more than 256 MB" \
    "${bin}/soundcheck" FILE 22050 2 FIRESHRIKE
  # The demo's server script: said on the terminal, and nothing played.
  tool_rows script.txt open "${too_long}" env DEMO_SERVER_SCRIPT=FILE \
    bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}/demo"
  # An empty one: said, and no game played that would wait for a match up to its limit.
  : > "${folder}/empty.txt"
  output="$(DEMO_SERVER_SCRIPT="${folder}/empty.txt" timeout "${time_limit}" \
    bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}/demo" 2>&1)"
  grep -qF "run-demo: the test server's script ${folder}/empty.txt holds no line but blanks and comments" <<< "${output}" ||
    fail "the empty server script was not said: ${output}"
  ! grep -q "^== gamehost" <<< "${output}" || fail "a game was played on the empty server script"
elif [ "${group}" = game ]; then
  printf 'at 0 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_QUIT\n' > "${folder}/quit.txt"
  source "${repo}/scripts/lib/test_server.sh"
  # The game's files that a game up to its quit opens, each that it cannot use named in a line; the
  # log and the statistics, which it appends to or writes, a huge one too within the bounds.
  for file in arena.log barf.txt depot.amp depot.r3x Equip.r3x load.bmp; do
    for kind in "${kinds[@]}"; do
      line="${file}"
      [ "${kind}" != sparse ] || [[ "${file}" != arena.log && "${file}" != barf.txt ]] || line=""
      cd "${folder}" || fail "no folder"
      start_test_server "${bin}" "${folder}/quit.txt" || fail "the test server did not start"
      row "${file}" "${kind}" "${line}" env OSTREL_SERVER=127.0.0.1 OSTREL_PORT="${port}" \
        OSTREL_PACK=depot.r3x OSTREL_WORLD=depotpc.wld OSTREL_LOGIN=pilot ARENA_INPUT_SCRIPT= \
        "${bin}/gamehost"
      kill "${server_pid}" 2>/dev/null
      wait "${server_pid}" 2>/dev/null
    done
  done
  # A link at "barf.txt", symbolic or hard, to a file of someone's: the game says it and leaves it,
  # the file it leads to keeping its bytes.
  for link in "ln -s" ln; do
    reset_folder
    printf 'the player'"'"'s notes\n' > "${folder}/notes.txt"
    ${link} "${folder}/notes.txt" "${row_folder}/barf.txt"
    start_test_server "${bin}" "${folder}/quit.txt" || fail "the test server did not start"
    output="$(cd "${row_folder}" && env OSTREL_SERVER=127.0.0.1 OSTREL_PORT="${port}" \
      OSTREL_PACK=depot.r3x OSTREL_WORLD=depotpc.wld OSTREL_LOGIN=pilot ARENA_INPUT_SCRIPT= \
      timeout "${time_limit}" "${bin}/gamehost" 2>&1)"
    kill "${server_pid}" 2>/dev/null
    wait "${server_pid}" 2>/dev/null
    line="cannot write barf.txt: it is a link (symbolic, or a file of other names too), whose file is not replaced; the session's statistics are not kept"
    if ! grep -qxF "${line}" <<< "${output}" || [ "$(cat "${folder}/notes.txt")" != "the player's notes" ]; then
      echo "FAIL: barf.txt as a link (${link}): the notes hold $(head -c 200 "${folder}/notes.txt")" >&2
      echo "${output}" | tail -n 20 >&2
      failures=$((failures + 1))
    else
      echo "ok: barf.txt as a link (${link})"
    fi
  done
elif [ "${group}" = play ]; then
  # The files of a game played through the design screen and the match, with a capture: the
  # configurations, the key bindings and the capture's name, all of one kind at once, each named
  # in the log; a huge one of each within the bounds.
  source "${repo}/scripts/lib/test_server.sh"
  for kind in "${kinds[@]}"; do
    cd "${folder}" || fail "no folder"
    start_test_server "${bin}" "${repo}/data/demo/depot.txt" || fail "the test server did not start"
    reset_folder
    for file in config.dat control.dat zq000000.bmp; do
      make_kind "${row_folder}/${file}" "${kind}"
    done
    output="$(cd "${row_folder}" && env OSTREL_SERVER=127.0.0.1 OSTREL_PORT="${port}" \
      OSTREL_PACK=depot.r3x OSTREL_WORLD=depotpc.wld OSTREL_LOGIN=pilot \
      ARENA_INPUT_SCRIPT="${repo}/data/demo/input.txt" \
      /usr/bin/time -f 'memory %M' -o "${folder}/time.txt" timeout "${time_limit}" \
      "${bin}/gamehost" 2>&1)"
    status=$?
    kill "${server_pid}" 2>/dev/null
    wait "${server_pid}" 2>/dev/null
    memory="$(sed -n 's/^memory \([0-9]*\)$/\1/p' "${folder}/time.txt")"
    log="$(cat "${row_folder}/arena.log" 2>/dev/null)"
    problem=""
    if [ "${status}" -eq 124 ]; then
      problem="still running after the hang guard's ${time_limit} s"
    elif [ -z "${memory}" ] || [ "${memory}" -gt "${memory_limit}" ]; then
      problem="held ${memory:-unknown} KB"
    elif ! grep -q "^ostrel\.dll: game 1: .*, [1-9][0-9]* frames shown$" <<< "${output}"; then
      problem="the game showed no frame"
    elif [ "${kind}" != sparse ]; then
      for file in config.dat control.dat zq000000.bmp; do
        grep -qE "^00 ${file} .*(not a regular file|a folder, not a file)" <<< "${log}" ||
          problem="${problem} ${file} not named"
      done
    fi
    if [ -n "${problem}" ]; then
      echo "FAIL: config.dat, control.dat and zq000000.bmp as ${kind}: ${problem}" >&2
      echo "${output}"$'\n'"${log}" | head -n 30 >&2
      failures=$((failures + 1))
    else
      echo "ok: config.dat, control.dat and zq000000.bmp as ${kind}: ${memory} KB"
    fi
  done
else
  fail "no group ${group}"
fi
[ "${failures}" -eq 0 ] || fail "${failures} rows failed"
echo "ok"

#!/usr/bin/env bash
# Plays the README's example command lines as a reader would after its two set-up commands, from
# a fresh folder that holds the repository's data/, scripts/ and tools/ and the two commands'
# builds, build/programs and build/asan-ubsan (so that the files the examples write stay out of
# the repository, and a path into another build is not found): every line indented as code in
# README.md, in order, except those that install, build or need a desktop (the set-up commands,
# playing by hand: the `skip` pattern below), then the developer's loop in order in the
# repository itself, whose build/default it builds and tests. A line ending in "&" runs in
# the background until the end; one that names a port ("--port N") is waited for until a program
# of its own listens on that port (up to TEST_SERVER_WAIT seconds, a minute by default: another
# program that listens there is not the line's), others for a second. A port that the lines name
# ("--port N", "..._PORT=N") and another program holds, TCP or UDP, is said, and the lines naming
# it play on a free port instead; so is a port taken between the start and the line that listens
# on it (by another run of this check, or an earlier line, say), for that line and those after
# it. A line fails when it does not exit with status 0 (probex, whose status is its problem word:
# when it prints none), says that a file or module is missing, or does not listen on its port. It
# also checks that the demo's set-up (scripts/demo.sh) builds every program the examples run from
# build/programs/bin, and the window and sound modules, and that the examples write nothing
# outside build/: the fresh folder holds nothing else afterwards, and the repository's
# `git status --short` is the same after the run as before it.
#   check-readme.sh
# Exit status 0 when every line ran and wrote nothing outside build/; otherwise 1, with the
# failed lines and their output, or what was written; 2 for an argument, or a TMPDIR where no
# folder of the check's own can be made, before any line runs. Ctrl-C, a TERM or a HUP stop the lines
# running, in the background and the one it waits for, and end it with status 130 and
# "check-readme: interrupted: the lines running are stopped".
set -uo pipefail
# An interruption, from the first instant on, ends the script with status 130 and its line; the exit
# trap, armed once the script has something to clean up, runs then.
trap $'echo "check-readme: interrupted: the lines running are stopped" >&2 || true; exit 130\n)' INT TERM HUP
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "${repo}/scripts/lib/build_folder.sh"
take_arguments "$0" 0 "$@"
source "${repo}/scripts/lib/test_server.sh"
check_test_server_wait check-readme
# The check's own folder: the repository's stand-in, where the lines run, and the background
# lines' output beside it.
new_folder check-readme own || exit 2
folder="${own}/repository"
background="${own}/background.out"
mkdir -- "${folder}"
# The lines running, each a process group of its own (a background line's shell that ends alone
# leaves its server running; the line waited for runs under timeout, which makes its own group, out
# of a Ctrl-C's reach), ended whole at the end: what is left of a group 10 s of the clock after its
# TERM is killed.
pids=()
cleanup() {
  trap '' INT TERM HUP
  for pid in "${pids[@]}"; do
    kill -- "-${pid}" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    wait "${pid}" 2>/dev/null
    local until=$((SECONDS + 10))
    while kill -0 -- "-${pid}" 2>/dev/null && [ "${SECONDS}" -lt "${until}" ]; do
      sleep 0.1
    done
    kill -KILL -- "-${pid}" 2>/dev/null
  done
  rm -rf -- "${own}"
}
trap cleanup EXIT
for name in data scripts tools; do
  ln -s -- "${repo}/${name}" "${folder}/${name}"
done
# Only the two set-up commands' builds: a path into another build folder is not there.
mkdir -- "${folder}/build"
for name in programs asan-ubsan; do
  ln -s -- "${repo}/build/${name}" "${folder}/build/${name}"
done

# The lines that install, build or open a desktop's window rather than show what is built.
skip='^(bash scripts/(demo|test|play|check-window)\.sh|cmake |ctest |build/default/)'
# The developer loop's lines, which build and test in the repository's own build/default: run
# there, in order, after the others.
loop='^(cmake |ctest |build/default/)'
mapfile -t lines < <(sed -n 's/^ \{4,\}\([^ ].*\)$/\1/p' "${repo}/README.md")
failed=0
ran=0

# free_port N: N when no program holds it, TCP or UDP, on any address; else a port that none
# holds.
free_port() {
  python3 - "$1" << 'EOF_PYTHON'
import socket
import sys

def free(port):
    held = []
    try:
        for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
            held.append(socket.socket(socket.AF_INET, kind))
            held[-1].bind(("", port))
        return True
    except OSError:
        return False
    finally:
        for s in held:
            s.close()

port = int(sys.argv[1])
for _ in range(100):
    if free(port):
        print(port)
        sys.exit(0)
    with socket.socket() as s:
        s.bind(("", 0))
        port = s.getsockname()[1]
sys.exit(1)
EOF_PYTHON
}
# move_port FROM TO FIRST: the lines from index FIRST on that name port FROM name port TO.
move_port() {
  local i
  for ((i = $3; i < ${#lines[@]}; i++)); do
    lines[i]="${lines[i]//--port $1/--port $2}"
    lines[i]="${lines[i]//_PORT=$1/_PORT=$2}"
  done
}
for number in $(printf '%s\n' "${lines[@]}" | sed -n 's/.*\(--port \|_PORT=\)\([0-9]\+\).*/\2/p' | sort -u); do
  if ! port="$(free_port "${number}")"; then
    echo "FAILED: port ${number} is taken, and no free port was found for its lines"
    failed=1
  elif [ "${port}" != "${number}" ]; then
    echo "port ${number} is taken: the lines that name it play on port ${port}"
    move_port "${number}" "${port}" 0
  fi
done
# listening PID PORT: whether the process PID or one it started listens on TCP port PORT: the
# port's listening sockets in the kernel's table, looked for among those processes' open files,
# so that another program that listens there is not taken for the line's server (and no
# connection is taken from a server that serves one).
listening() {
  python3 - "$1" "$2" << 'EOF_PYTHON'
import os
import sys

root, port = int(sys.argv[1]), int(sys.argv[2])
sockets = set()
for table in ("/proc/net/tcp", "/proc/net/tcp6"):
    with open(table) as rows:
        next(rows)
        for row in rows:
            fields = row.split()
            if fields[3] == "0A" and int(fields[1].rsplit(":", 1)[1], 16) == port:
                sockets.add(f"socket:[{fields[9]}]")
children = {}
for entry in filter(str.isdigit, os.listdir("/proc")):
    try:
        with open(f"/proc/{entry}/stat") as stat:
            parent = int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError):
        continue
    children.setdefault(parent, []).append(int(entry))
processes = [root]
while sockets and processes:
    pid = processes.pop()
    processes += children.get(pid, [])
    try:
        files = os.listdir(f"/proc/{pid}/fd")
    except OSError:
        continue
    for fd in files:
        try:
            if os.readlink(f"/proc/{pid}/fd/{fd}") in sockets:
                sys.exit(0)
        except OSError:
            pass
sys.exit(1)
EOF_PYTHON
}
# What the repository's checkout looked like before the examples (nothing when it is none).
status_before="$(git -C "${repo}" status --short 2>/dev/null)"

# The set-up builds what the examples run: the targets of scripts/demo.sh's build.
targets=" $(sed -n '/--target/,/[^\\]$/p' "${repo}/scripts/demo.sh" | sed 's/.*--target//; s/\\$//' | tr '\n' ' ') "
for program in $(printf '%s\n' "${lines[@]}" | grep -o 'programs/bin/[A-Za-z0-9_.]*' | sort -u) \
  programs/bin/platform_sdl programs/bin/sound.dll; do
  name="${program#programs/bin/}"
  if [[ "${targets}" != *" ${name} "* ]]; then
    echo "FAILED: scripts/demo.sh does not build ${name}, which the README's examples use"
    failed=1
  fi
done

cd -- "${folder}"
for ((index = 0; index < ${#lines[@]}; index++)); do
  line="${lines[index]}"
  if [[ "${line}" =~ ${skip} ]]; then
    continue
  fi
  ran=$((ran + 1))
  if [[ "${line}" == *"&" ]]; then
    port="$(sed -n 's/.*--port \([0-9]\+\).*/\1/p' <<< "${line}")"
    for attempt in 1 2 3; do
      setsid bash -c "${line%&}" > "${background}" 2>&1 &
      pids+=($!)
      # The waits run waited (scripts/lib/stop_process.sh): bash says nothing of those that a
      # TERM or HUP to the script's group ends.
      if [ -z "${port}" ]; then
        waited sleep 1
        break
      fi
      # Its own server listens, or the line has ended (or the scripts' wait for a test server
      # has passed).
      until=$((SECONDS + ${TEST_SERVER_WAIT:-60}))
      while ! waited listening "${pids[-1]}" "${port}" && kill -0 "${pids[-1]}" 2> /dev/null &&
        [ "${SECONDS}" -lt "${until}" ]; do
        waited sleep 0.1
      done
      kill -0 "${pids[-1]}" 2> /dev/null && break
      [ "${attempt}" -lt 3 ] && grep -q "Address already in use" "${background}" || break
      moved="$(free_port "${port}")" || break
      echo "port ${port} was taken before its line ran: the lines that name it play on port ${moved}"
      move_port "${port}" "${moved}" "${index}"
      line="${lines[index]}"
      port="${moved}"
    done
    if ! kill -0 "${pids[-1]}" 2>/dev/null && ! wait "${pids[-1]}"; then
      echo "FAILED (ended with an error): ${line}"
      cat "${background}"
      failed=1
    elif [ -n "${port}" ] && ! listening "${pids[-1]}" "${port}"; then
      echo "FAILED (not listening on port ${port} within ${TEST_SERVER_WAIT:-60} s): ${line}"
      cat "${background}"
      failed=1
    else
      echo "ok (running): ${line}"
    fi
    continue
  fi
  # A job waited for, which an interruption ends at once, the clean-up then ending the line.
  timeout 1200 bash -c "${line}" 0<&0 > "${own}/line.out" 2>&1 &
  pids+=($!)
  wait "${pids[-1]}"
  status=$?
  unset 'pids[-1]'
  output="$(cat -- "${own}/line.out")"
  good=yes
  if [[ "${line}" == *"/probex"* ]]; then
    [ "${status}" -lt 124 ] && grep -q '^problem word: 0x' <<< "${output}" || good=""
  elif [ "${status}" -ne 0 ]; then
    good=""
  fi
  if grep -qi 'No such file or directory\|cannot load' <<< "${output}"; then
    good=""
  fi
  if [ -n "${good}" ]; then
    echo "ok: ${line}"
  else
    echo "FAILED (status ${status}): ${line}"
    tail -n 20 <<< "${output}"
    failed=1
  fi
done
# The examples write under build/ alone: the folder's root holds what it was given.
outside="$(find "${folder}" -mindepth 1 -maxdepth 1 ! -name data ! -name scripts ! -name tools \
  ! -name build -printf '%f\n' | sort | paste -sd ' ' -)"
if [ -n "${outside}" ]; then
  echo "FAILED: the examples wrote outside build/: ${outside}"
  failed=1
fi
cd "${repo}"
for line in "${lines[@]}"; do
  if ! [[ "${line}" =~ ${loop} ]]; then
    continue
  fi
  ran=$((ran + 1))
  if output="$(bash -c "${line}" 2>&1)"; then
    echo "ok (developer loop): ${line}"
  else
    echo "FAILED (developer loop): ${line}"
    tail -n 20 <<< "${output}"
    failed=1
    break
  fi
done
if [ "$(git -C "${repo}" status --short 2>/dev/null)" != "${status_before}" ]; then
  echo "FAILED: the examples changed the repository's files (git status --short before, then after):"
  echo "${status_before}"
  echo "--"
  git -C "${repo}" status --short
  failed=1
fi
if [ "${ran}" -eq 0 ]; then
  echo "FAILED: the README has no example lines"
  exit 1
fi
exit "${failed}"

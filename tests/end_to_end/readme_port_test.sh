#!/usr/bin/env bash
# The README's check with the ports of its own-server lines held by other programs, in a copy of
# the repository whose README holds only some of the README's lines, and whose build is the
# test's own: each line that names a port plays on a port that its own program listens on, and
# the ports moved are said. The lines on port 47000 with that port held by another program
# through the whole check: said at the start, played on a free one, and they pass. Then the
# silent server's line on 47001, after which the copy's lines take ports at moments the test
# controls: the same line again (as two runs of the check at once would take it), or another
# program that takes the port after the check has started. The port taken is said when its line
# runs, that line and those after it play on a free one, and no two servers are said to run on
# one port. Each port held by the test is one that its program holds, whatever other programs
# hold or free on 47000 and 47001 meanwhile. Last, the ways the README gives to end its silent
# server end it: at an interactive prompt, and in a script.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
source "$(dirname "$0")/scripts_copy.sh"
trap 'for held in "${folder}"/held-*; do [ ! -s "${held}" ] || kill "$(cut -d " " -f 2 "${held}")"; done
  rm -rf "${folder}"' EXIT

copy_scripts
copy="${folder}/copy"
for name in data tools; do
  ln -s "${repo}/${name}" "${copy}/${name}"
done
# A build of its own, so that the demo plays in a demo folder of its own.
make_own_build copy/build/programs

# hold.py --port N FILE: a program that is no test server takes TCP port N on every address (0:
# a free one) and listens until the test ends; it returns once it holds the port, "PORT PID" in
# FILE.
cat > "${folder}/hold.py" << 'EOF_PYTHON'
import os
import signal
import socket
import sys

port, record = int(sys.argv[2]), sys.argv[3]
listener = socket.socket()
listener.bind(("", port))
listener.listen()
held, told = os.pipe()
if os.fork() == 0:
    # Holds the port with nothing of its caller's open, so that the caller's output ends.
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)
    os.setsid()
    with open(record, "w") as out:
        out.write(f"{listener.getsockname()[1]} {os.getpid()}\n")
    os.close(told)
    signal.pause()
os.close(told)
os.read(held, 1)
EOF_PYTHON

# The own-server example, its test server's port held through the whole check by a program that
# is no test server: a port of its own, written into the copy's lines in place of 47000.
python3 "${folder}/hold.py" --port 0 "${folder}/held-whole" || fail "the test cannot hold a port"
held="$(cut -d " " -f 1 "${folder}/held-whole")"
grep -E '^ {4,}.*(--port |_PORT=)47000' "${repo}/README.md" | sed "s/47000/${held}/g" > "${copy}/README.md"
[ "$(wc -l < "${copy}/README.md")" -eq 2 ] || fail "the README's lines on port 47000 are not two"
output="$(bash "${copy}/scripts/check-readme.sh" 2>&1)"
status=$?
[ "${status}" -eq 0 ] || fail "the check failed with status ${status}: ${output}"
grep -Eq "^port ${held} is taken: the lines that name it play on port [0-9]+$" <<< "${output}" ||
  fail "the taken port is not said: ${output}"
grep -Eq '^ok: DEMO_PORT=[0-9]+ bash scripts/run-demo.sh$' <<< "${output}" ||
  fail "the demo against the own server did not pass: ${output}"

silent="$(grep -E '^ {4,}.*testserver --port 47001 --script build/silent\.txt &$' "${repo}/README.md")"
[ -n "${silent}" ] || fail "the README has no silent server's line on port 47001"
# A busy machine, where a test server takes a while to start, and so to fail on a port taken: the
# copy's build starts its test server only once the check has looked at the line's port (it has
# started a program since the line started: a look that takes another program's server for the
# line's has then judged it), from a process that waits for it (as a line's shell does for a
# command whose output it sends to a file), each one's process id kept in `servers`. Outside the
# check it starts at once.
rm "${own_build}/bin"
mkdir "${own_build}/bin"
ln -s "${build}/bin/"* "${own_build}/bin/"
rm "${own_build}/bin/testserver"
cat > "${own_build}/bin/testserver" << EOF_PYTHON
#!/usr/bin/env python3
import os
import subprocess
import sys
import time


def stat(pid):
    with open(f"/proc/{pid}/stat") as status:
        fields = status.read().rsplit(")", 1)[1].split()
    return int(fields[1]), int(fields[19])


def command(pid):
    with open(f"/proc/{pid}/cmdline", "rb") as line:
        return line.read().split(b"\\0")


ancestors, check, pid = set(), None, os.getpid()
while pid > 1:
    ancestors.add(pid)
    if any(word.endswith(b"scripts/check-readme.sh") for word in command(pid)):
        check = pid
        break
    pid = stat(pid)[0]
started = stat(os.getpid())[1]
while check is not None:
    looked = False
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            parent, start = stat(entry)
        except (OSError, IndexError):
            continue
        looked = looked or (parent == check and int(entry) not in ancestors and start >= started)
    if looked:
        break
    time.sleep(0.01)
server = subprocess.Popen(["${build}/bin/testserver"] + sys.argv[1:])
with open("${folder}/servers", "a") as servers:
    servers.write(f"{server.pid}\\n")
sys.exit(server.wait())
EOF_PYTHON
chmod +x "${own_build}/bin/testserver"
# Each row: the copy's lines before the two silent servers' lines. The first server takes the
# second's port, or another program takes the port of both before they run.
declare -A rows=(
  [twice]=""
  [taken]="    python3 ${folder}/hold.py --port 47001 ${folder}/held-taken"
)
for row in twice taken; do
  { [ -z "${rows[${row}]}" ] || echo "${rows[${row}]}"; printf '%s\n' "${silent}" "${silent}"; } > "${copy}/README.md"
  output="$(bash "${copy}/scripts/check-readme.sh" 2>&1)"
  status=$?
  [ "${status}" -eq 0 ] || fail "${row}: the check of a port taken as it ran failed with status ${status}: ${output}"
  running="$(sed -n 's/^ok (running): .*testserver --port \([0-9]*\) --script build\/silent\.txt &$/\1/p' <<< "${output}")"
  [ "$(grep -c . <<< "${running}")" -eq 2 ] || fail "${row}: the two silent servers did not both run: ${output}"
  [ "$(sort -u <<< "${running}" | wc -l)" -eq 2 ] ||
    fail "${row}: the two silent servers are said to run on one port: ${output}"
  if [ -s "${folder}/held-${row}" ]; then
    ! grep -qx "$(cut -d " " -f 1 "${folder}/held-${row}")" <<< "${running}" ||
      fail "${row}: a silent server is said to run on the port another program holds: ${output}"
  fi
  grep -Eq '^port [0-9]+ was taken before its line ran: the lines that name it play on port [0-9]+$' <<< "${output}" ||
    fail "${row}: the port taken as the check ran is not said: ${output}"
  for server in $(cat "${folder}/servers"); do
    ! kill -0 "${server}" 2> /dev/null || fail "${row}: a test server outlived the check: $(ps -o args= -p "${server}")"
  done
done

# The README says how to end its silent server: its first "kill" after the line, typed in the
# shell that started the line (with job control, as a terminal's), ends the server. On a port of
# the server's choosing, once the server says that it listens.
end="$(sed -n '/testserver --port 47001 --script build\/silent\.txt &$/,$p' "${repo}/README.md" |
  grep -o '`kill [^`]*`' | head -n 1 | tr -d '`')"
[ -n "${end}" ] || fail "the README does not say how to end its silent server"
mkdir -p "${folder}/ending/build"
ln -s "${own_build}" "${folder}/ending/build/programs"
: > "${folder}/servers"
printf '%s\n' "set -m" "${silent/--port 47001/--port 0}" \
  "until grep -q '^testserver: listening' said.txt; do sleep 0.1; done" "${end}" "wait" \
  > "${folder}/ending/end.sh"
# A hang guard only.
(cd "${folder}/ending" && timeout 900 bash end.sh > said.txt 2>&1)
server="$(head -n 1 "${folder}/servers")"
# The server ends after the shell's job (its shell's child), up to 1000 naps; what it says as it
# ends is read once it has ended, for the shell's wait may return first.
for _ in $(seq 1 1000); do
  kill -0 "${server}" 2> /dev/null || break
  sleep 0.1
done
output="$(cat "${folder}/ending/said.txt")"
[ -n "${server}" ] || fail "the silent server did not start"
! kill -0 "${server}" 2> /dev/null || { kill "${server}"; fail "\"${end}\", as the README says, did not end the silent server"; }
expect "testserver: interrupted"

# In a script, without job control, the README's way for a script (its `pkill` after the line)
# ends the server: the script's wait for the line returns, and the server says so as it ends.
end="$(sed -n '/testserver --port 47001 --script build\/silent\.txt &$/,$p' "${repo}/README.md" |
  grep -o '`pkill [^`]*`' | head -n 1 | tr -d '`')"
[ -n "${end}" ] || fail "the README does not say how a script ends its silent server"
mkdir -p "${folder}/scripted/build"
ln -s "${build}" "${folder}/scripted/build/programs"
printf '%s\n' "${silent/--port 47001/--port 0}" \
  "until grep -q '^testserver: listening' said.txt; do sleep 0.1; done" "${end}" "wait" \
  > "${folder}/scripted/end.sh"
# A hang guard only: the wait returns once the server has ended.
(cd "${folder}/scripted" && timeout 900 bash end.sh > said.txt 2>&1)
status=$?
output="$(cat "${folder}/scripted/said.txt")"
[ "${status}" -ne 124 ] || fail "\"${end}\", as the README says, did not end the silent server in a script"
expect "testserver: interrupted"
echo "ok"

#!/usr/bin/env bash
# The README's check with the port of its own-server lines held by another program: in a copy of
# the repository whose README holds only the README's lines that name that port, and whose build
# is the test's own, the check says that the port is taken and plays the lines on a free one,
# and they pass. A port taken only after the check has started (here by the README's silent
# server, whose line the copy holds twice, as two runs of the check at once would take it) is
# said when its line runs, and that line and those after it play on a free one.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
source "$(dirname "$0")/scripts_copy.sh"
holder=""
trap '[ -z "${holder}" ] || kill "${holder}"; rm -rf "${folder}"' EXIT

copy_scripts
copy="${folder}/copy"
for name in data tools; do
  ln -s "${repo}/${name}" "${copy}/${name}"
done
# A build of its own, so that the demo plays in a demo folder of its own.
make_own_build copy/build/programs
# The own-server example: the test server on a port of its own, and the demo against it.
grep -E '^ {4,}.*(--port |_PORT=)47000' "${repo}/README.md" > "${copy}/README.md"
[ "$(wc -l < "${copy}/README.md")" -eq 2 ] || fail "the README's lines on port 47000 are not two"

# Held on TCP by a program that is no test server, until the test ends (or held already by one
# that the test does not know).
python3 -c 'import socket, time
s = socket.socket()
s.bind(("127.0.0.1", 47000))
s.listen()
print("held", flush=True)
time.sleep(3600)' > "${folder}/holder.out" 2>&1 &
holder=$!
for _ in $(seq 1 100); do
  [ -s "${folder}/holder.out" ] && break
  sleep 0.1
done
output="$(bash "${copy}/scripts/check-readme.sh" 2>&1)"
status=$?
[ "${status}" -eq 0 ] || fail "the check failed with status ${status}: ${output}"
grep -Eq '^port 47000 is taken: the lines that name it play on port [0-9]+$' <<< "${output}" ||
  fail "the taken port is not said: ${output}"
grep -Eq '^ok: DEMO_PORT=[0-9]+ bash scripts/run-demo.sh$' <<< "${output}" ||
  fail "the demo against the own server did not pass: ${output}"

silent="$(grep -E '^ {4,}.*testserver --port [0-9]+ --script build/silent\.txt &$' "${repo}/README.md")"
[ -n "${silent}" ] || fail "the README has no silent server's line"
printf '%s\n%s\n' "${silent}" "${silent}" > "${copy}/README.md"
output="$(bash "${copy}/scripts/check-readme.sh" 2>&1)"
status=$?
[ "${status}" -eq 0 ] || fail "the check of a port taken as it ran failed with status ${status}: ${output}"
[ "$(grep -c '^ok (running): .*testserver --port [0-9]* --script build/silent\.txt &$' <<< "${output}")" -eq 2 ] ||
  fail "the two silent servers did not both run: ${output}"
grep -Eq '^port [0-9]+ was taken before its line ran: the lines that name it play on port [0-9]+$' <<< "${output}" ||
  fail "the port taken as the check ran is not said: ${output}"
echo "ok"

#!/usr/bin/env bash
# TERM, HUP and INT to scripts/sweep.sh each end its sweep programs and their cases at once: in a
# build folder of the test's own, a sweep program whose every share starts a case and waits for
# it; once every share and case runs, the script is sent the signal, and when it has ended no
# share or case of it is left, nor its temporary folder.
# Usage: sweep_stop_test.sh REPO
set -uo pipefail
source "$(dirname "$0")/scratch.sh"
repo="$1"
shares="$(nproc)"

mkdir -p "${folder}/build/bin" "${folder}/pids" "${folder}/tmp"
cat > "${folder}/build/bin/waiting_sweep" << 'EOF'
#!/usr/bin/env bash
# --list: two cases; --sample K N: a case that waits for ever, then the share's and the case's
# process ids in SWEEP_STOP_PIDS/K, and the wait for the case.
if [ "$1" = --list ]; then
  printf 'first\nsecond\n'
  exit 0
fi
sleep 100000 &
echo "$$ $!" > "${SWEEP_STOP_PIDS}/$2.new"
mv "${SWEEP_STOP_PIDS}/$2.new" "${SWEEP_STOP_PIDS}/$2"
wait
EOF
chmod +x "${folder}/build/bin/waiting_sweep"

# Whether the share or case runs: there, not ended awaiting its reaping, and still the test's
# (a busy machine soon gives an ended process's id to another).
running() {
  [ -r "/proc/$1/stat" ] &&
    [ "$(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$1/stat" 2> /dev/null)" != Z ] &&
    tr '\0' ' ' < "/proc/$1/cmdline" 2> /dev/null | grep -Eq 'waiting_sweep|sleep 100000'
}

# Job control: the script runs in a process group of its own, where INT is not ignored as it is
# for a background command without it.
set -m
for signal in TERM HUP INT; do
  rm -f "${folder}/pids/"*
  SWEEP_STOP_PIDS="${folder}/pids" TMPDIR="${folder}/tmp" bash "${repo}/scripts/sweep.sh" \
    "${folder}/build" > "${folder}/out.txt" 2>&1 &
  sweeper=$!
  # The shares start as the machine lets them: waited for, within a hang guard.
  for _ in $(seq 1 6000); do
    [ "$(find "${folder}/pids" -type f ! -name '*.new' | wc -l)" -eq "${shares}" ] && break
    sleep 0.1
  done
  [ "$(find "${folder}/pids" -type f ! -name '*.new' | wc -l)" -eq "${shares}" ] ||
    fail "the ${shares} shares did not all start within 600 s"
  kill -"${signal}" "${sweeper}"
  wait "${sweeper}"
  status=$?
  [ "${status}" -ne 0 ] || fail "sweep.sh ended with status 0 after a ${signal}"
  grep -q "sweep.sh: interrupted: the sweep programs are stopped" "${folder}/out.txt" ||
    fail "sweep.sh did not say that its ${signal} stopped the sweep: $(cat "${folder}/out.txt")"
  # A case's end reaches the process table a moment after the signal: waited for, within a hang
  # guard far above it; an ended process not yet reaped counts as ended.
  for file in "${folder}/pids/"*; do
    for pid in $(cat "${file}"); do
      for _ in $(seq 1 600); do
        running "${pid}" || break
        sleep 0.1
      done
      if running "${pid}"; then
        kill -KILL "${pid}" 2> /dev/null
        fail "after a ${signal} to sweep.sh, process ${pid} of its share ${file##*/} still runs"
      fi
    done
  done
  [ -z "$(ls -A "${folder}/tmp")" ] || fail "sweep.sh left its temporary folder after a ${signal}"
done
echo "ok"

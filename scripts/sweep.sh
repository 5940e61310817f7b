#!/usr/bin/env bash
# Runs every case of every sweep program of a sanitized build (BUILD/bin/*_sweep; the preset
# `sweep` builds them in build/sweep) on the machine's cores: each program's cases in one share per
# core (`--sample K N`). Prints each failing case (what it set, and the report or the check that
# failed), the counts (with the cases a program did not run because they set a parameter row the
# game never reads after the set, which it tells in a line "NAME: N cases not run: ..." on its
# error stream), the time and the processor time of the programs and their cases;
# exits non-zero when a case fails. Everything the programs write goes to a temporary folder that
# the script makes and removes. TERM, HUP and INT end the sweep programs and their cases at once,
# and the script with status 130 and "sweep.sh: interrupted: the sweep programs are stopped".
# Usage: sweep.sh BUILD
# A BUILD that is not there or holds no sweep program is named and ends the script with status 2
# before any program runs.
set -euo pipefail
# An interruption, from the first instant on, ends the script with status 130 and its line; the exit
# trap, armed once the script has something to clean up, runs then.
trap $'echo "sweep.sh: interrupted: the sweep programs are stopped" >&2 || true; exit 130\n)' INT TERM HUP
root="$(cd "$(dirname "$0")/.." && pwd)"
source "${root}/scripts/lib/build_folder.sh"
take_arguments "$0" 1 "$@"
if [ "$#" -ne 1 ]; then
  echo "sweep: give the sanitized build's folder: sweep.sh BUILD (for instance build/sweep)" >&2
  exit 2
fi
find_sanitized_programs sweep "$1" _sweep "sweep programs" sweep
sweeps=("${programs[@]}")
for sweep in "${sweeps[@]}"; do
  if [ ! -x "${sweep}" ]; then
    echo "sweep: ${sweep} is not a program: build it again (cmake --build ${build})" >&2
    exit 2
  fi
done

source "${root}/scripts/lib/own_file.sh"
source "${root}/scripts/lib/stop_process.sh"
new_folder sweep work || exit 2
# Each share runs in a session and process group of its own (setsid), which its cases join:
# whatever ends the script ends every group (stop_jobs), and waits for them, before the folder goes.
cleanup() {
  trap '' TERM HUP INT
  stop_jobs
  rm -rf -- "${work}"
}
trap cleanup EXIT
shares="$(nproc)"
start="${SECONDS}"
cases=0
failures=0
not_run=0
broken=0

for sweep in "${sweeps[@]}"; do
  name="$(basename "${sweep}")"
  program="$(cd "$(dirname "${sweep}")" && pwd)/${name}"
  count="$("${program}" --list | wc -l)"
  cases=$((cases + count))
  pids=()
  for ((k = 0; k < shares; ++k)); do
    (cd -- "${work}" && TMPDIR="${work}" exec setsid "${program}" --sample "${k}" "${shares}" \
      >"${work}/${name}.${k}.out" 2>"${work}/${name}.${k}.err") &
    pids+=("$!")
  done
  for ((k = 0; k < shares; ++k)); do
    status=0
    wait "${pids[k]}" || status=$?
    waited cat "${work}/${name}.${k}.out"
    failures=$((failures + $(wc -l <"${work}/${name}.${k}.out")))
    not_run=$((not_run + $(awk -v program="${name}:" '$1 == program && $3 == "cases" &&
      $4 == "not" && $5 == "run:" { sum += $2 } END { print sum + 0 }' "${work}/${name}.${k}.err")))
    # 1: cases failed, each printed; anything else: the program itself did not run its share.
    if [ "${status}" -ne 0 ] && [ "${status}" -ne 1 ]; then
      echo "sweep.sh: ${name} --sample ${k} ${shares} ended with status ${status}:"
      waited tail -n 20 "${work}/${name}.${k}.err"
      broken=$((broken + 1))
    fi
  done
done

# The processor time of every sweep program and case, each waited for: the second line of
# `times`, which runs in this shell.
times >"${work}/times"
processor="$(awk 'NR == 2 {
  total = 0
  for (i = 1; i <= 2; ++i) { split($i, part, /[ms]/); total += part[1] * 60 + part[2] }
  printf "%.0f", total }' "${work}/times")"
echo "sweep.sh: ${cases} cases, ${not_run} not run (rows never read), ${failures} failed," \
  "in $((SECONDS - start)) s on ${shares} cores" \
  "(${processor} s of processor time)"
if [ "${failures}" -ne 0 ] || [ "${broken}" -ne 0 ]; then
  exit 1
fi

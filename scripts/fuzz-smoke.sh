#!/usr/bin/env bash
# Runs every fuzz target of a build for a few seconds from its seeds (fuzz/corpus/NAME and the
# build's fuzz_seeds/NAME, made by mkdata, where they exist), in a scratch folder.
# Usage: fuzz-smoke.sh BUILD_DIR SECONDS
# BUILD_DIR is a build with the fuzz targets (build/asan-ubsan); SECONDS a whole number from 1 to
# 3600. A build folder that is not there or holds no fuzz target, or a SECONDS out of its bounds,
# is named and ends the script with status 2 before any target runs. Ctrl-C, a TERM or a HUP stop
# every target and end it with status 130 and "fuzz-smoke: interrupted: the fuzz targets are
# stopped".
set -euo pipefail
# An interruption, from the first instant on, ends the script with status 130 and its line; the exit
# trap, armed once the script has something to clean up, runs then.
trap $'echo "fuzz-smoke: interrupted: the fuzz targets are stopped" >&2 || true; exit 130\n)' INT TERM HUP
root="$(cd "$(dirname "$0")/.." && pwd)"
source "${root}/scripts/lib/build_folder.sh"
take_arguments "$0" 2 "$@"
if [ $# -ne 2 ]; then
  echo "fuzz-smoke: give the build folder and the seconds each target runs: fuzz-smoke.sh BUILD_DIR SECONDS (for instance build/asan-ubsan 2)" >&2
  exit 2
fi
if ! [[ "$2" =~ ^[1-9][0-9]{0,3}$ ]] || [ "$2" -gt 3600 ]; then
  echo "fuzz-smoke: SECONDS is a whole number from 1 to 3600, not \"$2\"" >&2
  exit 2
fi
find_sanitized_programs fuzz-smoke "$1" _fuzz "fuzz targets" asan-ubsan
seconds="$2"
targets=("${programs[@]}")
source "${root}/scripts/lib/own_file.sh"
source "${root}/scripts/lib/stop_process.sh"
new_folder fuzz-smoke scratch || exit 2
# The targets running end with the script, whatever ends it, before their folder is removed: each
# runs in a session and process group of its own (setsid), which stop_jobs ends whole.
cleanup() {
  trap '' INT TERM HUP
  stop_jobs
  rm -rf -- "${scratch}"
}
trap cleanup EXIT

# One target per core at a time: each runs for the given seconds whatever the machine.
parallel="$(nproc)"

# Runs one target from its seeds and prints its last line, or its log and a failure (and marks
# the run failed).
run_target() {
  local target="$1" name corpus log
  name="$(basename "${target}")"
  corpus="${scratch}/${name}"
  mkdir -p -- "${corpus}"
  for seeds in "${root}/fuzz/corpus/${name}" "${build}/fuzz_seeds/${name}"; do
    if [ -d "${seeds}" ]; then
      cp -r -- "${seeds}/." "${corpus}/"
    fi
  done
  log="${scratch}/${name}.log"
  if ! (cd -- "${scratch}" && "${target}" -max_total_time="${seconds}" "${corpus}" >"${log}" 2>&1); then
    cat "${log}"
    echo "fuzz target ${name} failed"
    touch -- "${scratch}/failed"
    return 1
  fi
  echo "-- ${name}: ${seconds} s: $(tail -n 1 "${log}")"
}

export -f run_target
export scratch root build seconds
count=0
for target in "${targets[@]}"; do
  [ -x "${target}" ] || continue
  while [[ "$(jobs -rp | wc -l)" -ge "${parallel}" ]]; do
    wait -n || true
  done
  setsid bash -euo pipefail -c 'run_target "$1"' run_target "${target}" &
  count=$((count + 1))
done
wait
if [ -e "${scratch}/failed" ]; then
  exit 1
fi
echo "fuzz targets run: ${count}"

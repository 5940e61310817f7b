#!/usr/bin/env bash
# Runs every fuzz target of a build for a few seconds from its seeds (fuzz/corpus/NAME and the
# build's fuzz_seeds/NAME, made by mkdata, where they exist), in a scratch folder.
# Usage: fuzz-smoke.sh BUILD_DIR SECONDS
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "${root}/scripts/lib/build_folder.sh"
show_usage "$0" "${1:-}"
build="$(cd "$1" && pwd)"
seconds="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "${scratch}"' EXIT

# One target per core at a time: each runs for the given seconds whatever the machine.
parallel="$(nproc)"

# Runs one target from its seeds and prints its last line, or its log and a failure (and marks
# the run failed).
run_target() {
  local target="$1" name corpus log
  name="$(basename "${target}")"
  corpus="${scratch}/${name}"
  mkdir -p "${corpus}"
  for seeds in "${root}/fuzz/corpus/${name}" "${build}/fuzz_seeds/${name}"; do
    if [ -d "${seeds}" ]; then
      cp -r "${seeds}/." "${corpus}/"
    fi
  done
  log="${scratch}/${name}.log"
  if ! (cd "${scratch}" && "${target}" -max_total_time="${seconds}" "${corpus}" >"${log}" 2>&1); then
    cat "${log}"
    echo "fuzz target ${name} failed"
    touch "${scratch}/failed"
    return 1
  fi
  echo "-- ${name}: ${seconds} s: $(tail -n 1 "${log}")"
}

count=0
for target in "${build}"/bin/*_fuzz; do
  [ -x "${target}" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "${parallel}" ]; do
    wait -n || true
  done
  run_target "${target}" &
  count=$((count + 1))
done
wait
if [ -e "${scratch}/failed" ]; then
  exit 1
fi
echo "fuzz targets run: ${count}"

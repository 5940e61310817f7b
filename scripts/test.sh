#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: an optimised build that runs the
# programs end to end and the README's examples and builds the benchmarks, and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer that runs every test and a short run of every
# fuzz target.
#   test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build_folder.sh
take_arguments scripts/test.sh 0 "$@"
bash scripts/install-deps.sh

echo "== format"
bash scripts/check-format.sh

echo "== layers"
python3 scripts/check-layers.py

echo "== markers"
python3 scripts/check-markers.py

# Two tests per core: the end-to-end tests spend most of their time waiting on the game's
# real-time clock, so one per core leaves the cores idle; more only makes each slower (their
# checks wait for the game, never for the clock).
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(($(nproc) * 2))}"
# The compiler cache that the demo's set-up builds with too (scripts/lib/compiler_cache.sh).
source scripts/lib/compiler_cache.sh
# The optimised build runs what the programs do at full speed (the demo's match, the window, the
# sound, the load) and the GoogleTest cases that make an allocation fail under a memory limit,
# which the sanitizers' allocator cannot run, and builds the benchmarks.
echo "== programs"
cmake --preset programs
cmake --build --preset programs
# One sanitized clang build holds the GoogleTest programs and the fuzz targets, so the libraries
# are compiled once for both. It compiles at the lowest priority while the programs' tests and
# the README's examples, which mostly wait on the game's clock, run beside it; it is stopped with
# the script. It compiles without the compiler cache: nothing else compiles its objects, its test
# programs' precompiled header is not cacheable, and a miss costs a sixth more than a compile.
echo "== asan-ubsan (building in the background)"
cmake --preset asan-ubsan
sanitized_log="build/asan-ubsan/build.log"
mkdir -p build/asan-ubsan
CCACHE_DISABLE=1 setsid nice -n 19 cmake --build --preset asan-ubsan > "${sanitized_log}" 2>&1 &
sanitized_build=$!
trap 'kill -TERM -- "-${sanitized_build}" 2> /dev/null || true' EXIT
trap $'trap "" INT TERM HUP; exit 130\n)' INT TERM HUP

ctest --preset programs
# The README's examples, from the builds its two set-up commands make.
echo "== README examples"
bash scripts/check-readme.sh

echo "== asan-ubsan"
# Nothing else of the command runs beside it now: the rest of the sanitized build takes the
# ordinary priority back (where the user may raise it), so other work on the machine does not
# starve it.
renice -n 0 -g "${sanitized_build}" > /dev/null 2>&1 || true
sanitized_status=0
wait "${sanitized_build}" || sanitized_status=$?
cat "${sanitized_log}"
if [ "${sanitized_status}" -ne 0 ]; then
  echo "the sanitized build failed (status ${sanitized_status})"
  exit 1
fi
echo "== fuzz (short runs)"
bash scripts/fuzz-smoke.sh build/asan-ubsan "${FUZZ_SECONDS:-2}"
ctest --preset asan-ubsan

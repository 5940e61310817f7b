#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: an optimised build that runs the
# programs end to end and the README's examples and builds the benchmarks, and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer that runs every test and a short run of every
# fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== format"
bash scripts/check-format.sh

echo "== layers"
python3 scripts/check-layers.py

echo "== markers"
python3 scripts/check-markers.py

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
# The compiler cache that the demo's set-up builds with too (scripts/lib/compiler_cache.sh).
source scripts/lib/compiler_cache.sh
# The optimised build runs what the programs do at full speed (the demo's match, the window, the
# sound, the load) and builds the benchmarks.
echo "== programs"
cmake --preset programs
cmake --build --preset programs
ctest --preset programs
# The README's examples, from the builds its two set-up commands make.
echo "== README examples"
bash scripts/check-readme.sh

# One sanitized clang build holds the GoogleTest programs and the fuzz targets, so the libraries
# are compiled once for both.
echo "== asan-ubsan"
cmake --preset asan-ubsan
cmake --build --preset asan-ubsan
echo "== fuzz (short runs)"
bash scripts/fuzz-smoke.sh build/asan-ubsan "${FUZZ_SECONDS:-2}"
ctest --preset asan-ubsan

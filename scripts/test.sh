#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: a normal build, and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer that runs the tests and a short run of every fuzz
# target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

echo "== format"
bash scripts/check-format.sh

echo "== layers"
python3 scripts/check-layers.py

export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
echo "== default"
cmake --preset default
cmake --build --preset default
ctest --preset default

# One sanitized clang build holds the sanitized tests and the fuzz targets, so the libraries are
# compiled once for both.
echo "== asan-ubsan"
cmake --preset asan-ubsan
cmake --build --preset asan-ubsan
echo "== fuzz (short runs)"
bash scripts/fuzz-smoke.sh build/asan-ubsan "${FUZZ_SECONDS:-5}"
ctest --preset asan-ubsan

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
# A compiler cache (build/ccache unless one is set): the README's developer loop builds in
# build/default the same libraries, with the same flags, that the programs build compiled.
export CCACHE_DIR="${CCACHE_DIR:-${PWD}/build/ccache}"
# Paths inside the repository hash as relative ones, so that the two builds' include folders
# (build/programs/include and build/default/include) read alike.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-${PWD}}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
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

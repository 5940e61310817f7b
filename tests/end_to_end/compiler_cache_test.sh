#!/usr/bin/env bash
# The demo's set-up (scripts/demo.sh) and the test command (scripts/test.sh) configure the
# programs build with the same compiler cache, so that whichever runs second builds only what is
# missing: each runs from an environment without compiler-cache settings, in a copy of the
# scripts whose other scripts do nothing, with stand-ins for cmake and ctest; the cmake stand-in
# records the settings that each configure of build/programs sees.
set -uo pipefail
repo="$1"
source "$(dirname "$0")/scratch.sh"
source "$(dirname "$0")/scripts_copy.sh"

copy_scripts install-deps.sh check-format.sh check-layers.py check-markers.py check-readme.sh \
  fuzz-smoke.sh run-demo.sh
printf '#!/bin/sh\nif [ "$1 $2" = "--preset programs" ]; then\n  env | grep -E "^(CCACHE_|CMAKE_[A-Z]*_COMPILER_LAUNCHER=)" | sort > "${RECORD}"\nfi\n' \
  > "${folder}/tools/cmake"
printf '#!/bin/sh\n' > "${folder}/tools/ctest"
chmod +x "${folder}/tools/cmake" "${folder}/tools/ctest"

for name in $(compgen -e | grep -E '^(CCACHE_|CMAKE_[A-Z]*_COMPILER_LAUNCHER$)'); do
  unset "${name}"
done
for script in demo test; do
  PATH="${folder}/tools:${PATH}" RECORD="${folder}/${script}.txt" \
    bash "${folder}/copy/scripts/${script}.sh" > "${folder}/${script}.out" 2>&1 ||
    fail "${script}.sh failed: $(cat "${folder}/${script}.out")"
  [ -e "${folder}/${script}.txt" ] || fail "${script}.sh did not configure build/programs"
done
grep -q '^CMAKE_CXX_COMPILER_LAUNCHER=.' "${folder}/test.txt" ||
  fail "the test command configures without a compiler cache: $(cat "${folder}/test.txt")"
diff "${folder}/demo.txt" "${folder}/test.txt" ||
  fail "demo.sh and test.sh configure build/programs with different compiler-cache settings"
echo "ok"

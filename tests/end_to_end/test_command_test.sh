#!/usr/bin/env bash
# The test command's own running, in a copy of the scripts whose checks do nothing, with
# stand-ins for cmake and ctest: Ctrl-C stops it whole, the sanitized build that compiles in the
# background included; a sanitized build that fails fails it with its output; and the fuzz
# targets' short runs, one per core, fail when any one target fails.
set -uo pipefail
repo="$1"
source "$(dirname "$0")/scratch.sh"
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/scripts_copy.sh"
trap 'end_session; rm -rf "${folder}"' EXIT
output=""

copy_scripts install-deps.sh check-format.sh check-layers.py check-markers.py check-readme.sh
# The sanitized build's stand-in runs under a name of this test's own, so that it is found
# wherever it runs; the programs' ctest waits as the end-to-end tests do.
ln -s "$(command -v sleep)" "${folder}/tools/sanitized-build"
cat > "${folder}/tools/cmake" << EOF_CMAKE
#!/usr/bin/env bash
if [ "\$*" = "--build --preset asan-ubsan" ]; then
  if [ -n "\${SANITIZED_BUILD_FAILS:-}" ]; then
    echo "sanitized compile error"
    exit 1
  fi
  exec "${folder}/tools/sanitized-build" 300
fi
EOF_CMAKE
cat > "${folder}/tools/ctest" << 'EOF_CTEST'
#!/usr/bin/env bash
if [ "$*" = "--preset programs" ] && [ -n "${PROGRAMS_TESTS_WAIT:-}" ]; then
  exec sleep 300
fi
EOF_CTEST
chmod +x "${folder}/tools/cmake" "${folder}/tools/ctest"
sanitized_build_runs() { pgrep -f "^${folder}/tools/sanitized-build" > /dev/null; }

# Ctrl-C while the programs' tests run and the sanitized build compiles beside them.
start_session env PATH="${folder}/tools:${PATH}" PROGRAMS_TESTS_WAIT=1 \
  bash "${folder}/copy/scripts/test.sh"
for _ in $(seq 1 600); do
  sanitized_build_runs && pgrep -s "${session}" -x sleep > /dev/null && break
  sleep 0.1
done
sanitized_build_runs || fail "the sanitized build did not start: $(cat "${folder}/session.out")"
interrupt_session
if sanitized_build_runs; then
  pkill -f "^${folder}/tools/sanitized-build"
  fail "the sanitized build still runs after Ctrl-C"
fi
[ "${status}" -eq 130 ] || fail "test.sh exited with status ${status} after Ctrl-C, not 130"

# A sanitized build that fails.
PATH="${folder}/tools:${PATH}" SANITIZED_BUILD_FAILS=1 bash "${folder}/copy/scripts/test.sh" \
  > "${folder}/failed.out" 2>&1 && fail "test.sh passed a failed sanitized build"
grep -q "^sanitized compile error$" "${folder}/failed.out" ||
  fail "the failed sanitized build's output is not shown: $(cat "${folder}/failed.out")"
grep -q "^the sanitized build failed" "${folder}/failed.out" ||
  fail "no word of the failed sanitized build: $(cat "${folder}/failed.out")"

# The fuzz targets' runs: two that pass and, in the second run, one that fails between them.
fuzz="${folder}/fuzz"
mkdir -p "${fuzz}/bin"
printf '#!/bin/sh\nsleep 0.5\necho "Done 10 runs in 1 second(s)"\n' > "${fuzz}/bin/a_fuzz"
cp "${fuzz}/bin/a_fuzz" "${fuzz}/bin/c_fuzz"
chmod +x "${fuzz}/bin/a_fuzz" "${fuzz}/bin/c_fuzz"
bash "${repo}/scripts/fuzz-smoke.sh" "${fuzz}" 1 > "${folder}/fuzz.out" 2>&1 ||
  fail "fuzz-smoke.sh failed passing targets: $(cat "${folder}/fuzz.out")"
grep -q "^fuzz targets run: 2$" "${folder}/fuzz.out" ||
  fail "the passing targets' runs are not counted: $(cat "${folder}/fuzz.out")"
printf '#!/bin/sh\necho "deadly signal"\nexit 3\n' > "${fuzz}/bin/b_fuzz"
chmod +x "${fuzz}/bin/b_fuzz"
bash "${repo}/scripts/fuzz-smoke.sh" "${fuzz}" 1 > "${folder}/fuzz.out" 2>&1 &&
  fail "fuzz-smoke.sh passed a failing target: $(cat "${folder}/fuzz.out")"
grep -q "^deadly signal$" "${folder}/fuzz.out" && grep -q "^fuzz target b_fuzz failed$" "${folder}/fuzz.out" ||
  fail "the failing target's log is not shown: $(cat "${folder}/fuzz.out")"
echo "ok"

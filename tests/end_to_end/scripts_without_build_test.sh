#!/usr/bin/env bash
# The scripts given a build folder that is not there: each says which command builds it and ends
# with a non-zero status, rather than failing on the first program it cannot find.
set -uo pipefail
repo="$1"
source "$(dirname "$0")/scratch.sh"

missing="${folder}/nope"
for script in run-demo soak check-window; do
  if bash "${repo}/scripts/${script}.sh" "${missing}" > "${folder}/out.txt" 2>&1; then
    fail "${script}.sh went on without its build folder"
  fi
  grep -q "^${script}: there is no build folder ${missing}: cmake --preset " "${folder}/out.txt" ||
    fail "${script}.sh did not name the build command: $(cat "${folder}/out.txt")"
done
echo "ok"

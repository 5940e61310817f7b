#!/usr/bin/env bash
# Installs what is needed, builds the programs in the optimised build the test command builds too
# (build/programs): what the demo runs, the window and sound modules and the tools the README
# shows (the test command builds the rest), and runs the demo (scripts/run-demo.sh, whose --help
# says more).
#   demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/build_folder.sh
take_arguments scripts/demo.sh 0 "$@"
bash scripts/install-deps.sh

# The compiler cache that the test command builds with too (scripts/lib/compiler_cache.sh).
source scripts/lib/compiler_cache.sh
cmake --preset programs
cmake --build --preset programs --target gamehost battle.dll sound.dll platform_sdl ostrel \
  testserver demo_arena probex mkdata r3xtool soundcheck
# The demo takes the script's place, so that Ctrl-C, a TERM or a closed terminal reach it alone.
exec bash scripts/run-demo.sh build/programs

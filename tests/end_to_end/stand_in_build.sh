# Sourced, after scratch.sh, by the end-to-end scripts that play the scripts' own handling of their
# folders without the programs: `make_stand_in_build FOLDER` makes FOLDER a build whose programs
# are stand-ins and whose demo data are small files of the names the game reads. The folder check
# (r3xtool) passes, or with STAND_IN_NO_WORLD=1 says that the pack holds no world; the test server
# says that it listens and ends; the game runs STAND_IN_GAME (shell commands, in its working
# folder) if set, and ends.
make_stand_in_build() {
  local build="$1" file
  mkdir -p "${build}/bin" "${build}/demo"
  printf '%s\n' '#!/usr/bin/env bash' \
    'if [ -n "${STAND_IN_NO_WORLD:-}" ]; then echo "$2/$3 holds no world $4"; exit 1; fi' \
    > "${build}/bin/r3xtool"
  printf '%s\n' '#!/usr/bin/env bash' \
    'echo "testserver: listening on 127.0.0.1 tcp port 9 (a stand-in)"' > "${build}/bin/testserver"
  printf '%s\n' '#!/usr/bin/env bash' 'eval "${STAND_IN_GAME:-}"' > "${build}/bin/gamehost"
  chmod +x "${build}/bin/r3xtool" "${build}/bin/testserver" "${build}/bin/gamehost"
  : > "${build}/bin/ostrel.dll"
  : > "${build}/bin/battle.dll"
  # 40 KB each: more than a file-size limit of 10 KB lets through.
  for file in depot.r3x depot.amp Equip.r3x Design.r3x game.r3x load.bmp cursor.bmp; do
    head -c 40960 /dev/urandom > "${build}/demo/${file}"
  done
}
# hold_as_played_by_hand FOLDER WORK [check-window]: a stand-in of scripts/play.sh
# (WORK/scripts/play.sh) that holds FOLDER as the script does, started (its process id in `hand`,
# for the caller's exit trap to end) and waited for until it holds it (12000 naps: a hang guard
# only); with check-window, started by a stand-in of the window's check
# (WORK/scripts/check-window.sh, whose process id is then `hand`), as the check plays.
hold_as_played_by_hand() {
  mkdir -p "$1" "$2/scripts"
  printf 'source "%s"\nsource "%s"\nhold_folder play "$1" "game played by hand" 1\necho held\nwhile :; do sleep 1; done\n' \
    "${repo}/scripts/lib/stop_process.sh" "${repo}/scripts/lib/folder_lock.sh" > "$2/scripts/play.sh"
  printf '%s\n' 'trap '"'"'kill "${played}"'"'"' TERM' 'bash "${0%/*}/play.sh" "$1" &' 'played=$!' 'wait' \
    > "$2/scripts/check-window.sh"
  bash "$2/scripts/${3:-play}.sh" "$1" > "$2/hand.out" 2>&1 &
  hand=$!
  for _ in $(seq 1 12000); do
    grep -q held "$2/hand.out" && return 0
    sleep 0.1
  done
}

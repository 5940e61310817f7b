#!/usr/bin/env bash
# Playing by hand copies the files the game reads into its play folder and keeps the player's own
# files there: in a build folder of the test's own, whose demo folder holds a screen capture of
# the demo, the play folder holds the player's own capture and mouse cursor and a link that an
# earlier run made to a capture of the demo that is gone since. The game, headless, leaves the
# design screen and takes a capture (Shift+F12); then Ctrl-C ends the script,
# the game and the server. The player's files are unchanged, the new capture is a file of the
# play folder, and nothing was written into the demo's folder. A file the player then puts in
# place of a copy (by cp, or by a program run there) changes nothing of the build's data, and
# the next run in the folder keeps it as the player's.
# The player's damaged "config.dat" (it does not begin with the magic) is kept aside as
# "config.dat.bad", and a "control.dat" that is a folder is not used: the script says both on the
# terminal, and no line of an earlier game's log, which the game cuts to its last lines.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

make_own_build build
# The demo's data of its own, so that a write through a link would change the test's data alone.
for file in load.bmp Equip.r3x; do
  cp --remove-destination "${build}/demo/${file}" "${own_build}/demo/${file}"
done
play="${own_build}/play"
mkdir -p "${play}"
printf 'the demo'"'"'s capture\n' > "${own_build}/demo/zq000000.bmp"
printf 'the player'"'"'s capture\n' > "${play}/zq000000.bmp"
cp "${play}/zq000000.bmp" "${folder}/capture.bmp"
cp "${build}/demo/cursor.bmp" "${play}/cursor.bmp"
ln -s "${own_build}/demo/zq000001.bmp" "${play}/zq000001.bmp"
printf 'not the magic\n' > "${play}/config.dat"
cp "${play}/config.dat" "${folder}/config.dat"
mkdir "${play}/control.dat"
# The earlier games' log, past the size at which the game cuts it to its last lines, the earlier
# game's line among them.
{
  yes '00 a line of the earlier games' | head -n 150000
  printf '00 macro.dat not used: a line of an earlier game\n'
} > "${play}/arena.log"
# The done button once the design screen is open, then Shift+F12 once it is left.
printf '%s\n' "wait opened design_screen" "+0 mouse_move 330 418" "+0 mouse_down left 330 418" \
  "+0 mouse_up left 330 418" "wait closed design_screen within 600 frames" "+300 key_down 0x2A" \
  "+20 key_down 0x58" "+200 key_up 0x58" "+20 key_up 0x2A" > "${folder}/input.txt"

start_session env ARENA_DISPLAY=headless SDL_AUDIODRIVER=dummy \
  ARENA_INPUT_SCRIPT="${folder}/input.txt" bash "${repo}/scripts/play.sh" "${own_build}"
# play.sh writes and loads the test server's long script before the game starts.
wait_in_session 660 gamehost
# A whole capture: 640 x 480 pixels of 3 bytes after the 54 bytes of its headers, waited for up to
# ten minutes.
for _ in $(seq 1 6000); do
  [ "$(stat -c %s "${play}/zq000001.bmp" 2> /dev/null || echo 0)" -ge $((54 + 640 * 480 * 3)) ] && break
  sleep 0.1
done
interrupt_session
expect "play: interrupted: the game and the test server are stopped"
expect "play: config.dat is damaged (it does not begin with the magic): kept aside as config.dat.bad, a new one is made"
expect "play: control.dat not used: it is a folder, not a file; the built-in key bindings serve"
! grep -q "earlier game" <<< "${output}" || fail "a line of an earlier game's log was shown"
cmp -s "${play}/config.dat.bad" "${folder}/config.dat" || fail "the player's damaged config.dat was not kept aside"

# Each file of the play folder: a copy of the demo's data, or a file of the folder's own.
for file in depot.r3x depot.amp Equip.r3x Design.r3x game.r3x load.bmp; do
  [ -f "${play}/${file}" ] && [ ! -L "${play}/${file}" ] && cmp -s "${play}/${file}" "${own_build}/demo/${file}" ||
    fail "${file} is not a copy of the demo's"
done
for file in cursor.bmp zq000000.bmp zq000001.bmp; do
  [ -f "${play}/${file}" ] && [ ! -L "${play}/${file}" ] || fail "${file} is not a file of the play folder"
done
cmp -s "${play}/cursor.bmp" "${build}/demo/cursor.bmp" || fail "the player's cursor.bmp changed"
cmp -s "${play}/zq000000.bmp" "${folder}/capture.bmp" || fail "the player's capture changed"
[ "$(head -c 2 "${play}/zq000001.bmp")" = BM ] || fail "the game took no capture"
[ ! -e "${own_build}/demo/zq000001.bmp" ] || fail "the capture was written into the demo's folder"

# The player's own files in place of the copies: a picture copied over one, and one that a
# program writes there. The build's data stays as it was, and a run in the folder keeps them (a
# demo run against a port where nothing listens, which checks the folder and starts the game).
cp "${own_build}/demo/load.bmp" "${own_build}/demo/Equip.r3x" "${folder}/"
"${build}/bin/mkdata" bmp "${folder}/mine.bmp" 8 8 || fail "mkdata made no picture"
cp "${folder}/mine.bmp" "${play}/load.bmp"
(cd "${play}" && "${build}/bin/mkdata" bmp Equip.r3x 8 8) || fail "mkdata wrote nothing in the play folder"
cp "${play}/Equip.r3x" "${folder}/mine.r3x"
for file in load.bmp Equip.r3x; do
  cmp -s "${own_build}/demo/${file}" "${folder}/${file}" || fail "the player's ${file} changed the build's data"
done
output="$(DEMO_PORT=1 bash "${repo}/scripts/run-demo.sh" "${own_build}" "${play}" 2>&1)"
expect "run-demo: ${play}/Equip.r3x is the player's own, not a copy of the demo's data, so building the data does not mend it: mend it, or remove it (the demo's is then copied in its place)"
cmp -s "${play}/load.bmp" "${folder}/mine.bmp" && cmp -s "${play}/Equip.r3x" "${folder}/mine.r3x" ||
  fail "the player's files in place of the copies were not kept"
echo "ok"

#!/usr/bin/env bash
# The demo checks its folder before the game starts: in a player's folder, a damaged design
# screen's pack, an empty cockpit's pack, a missing loading picture, a folder in place of the
# mouse cursor and a FIFO in place of the equipment pack (which a reader would wait on for ever)
# are each named, as the player's own files that building the demo's data does not mend, and no
# game is started.
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

# The design screen's pack cut short within its pictures; the cockpit's pack empty.
head -c 3000 "${build}/demo/Design.r3x" > "${folder}/Design.r3x"
: > "${folder}/game.r3x"
# The loading picture's link points nowhere.
ln -s "${folder}/none.bmp" "${folder}/load.bmp"
mkdir "${folder}/cursor.bmp"
mkfifo "${folder}/Equip.r3x"
# A hang guard only: the check reads no file that it cannot finish reading.
output="$(timeout 1200 bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}" 2>&1)"
status=$?
expect_status 1
grep -q "^run-demo: ${folder}/Design.r3x is damaged: r3xtool: Design.r3x: member \".*\" lies outside the file$" <<< "${output}" ||
  fail "the damaged Design.r3x was not named"
expect "run-demo: ${folder}/game.r3x is damaged: r3xtool: game.r3x: not a pack archive, or its directory is damaged"
expect "run-demo: ${folder}/load.bmp is missing"
expect "run-demo: ${folder}/cursor.bmp is not a regular file but a folder"
expect "run-demo: ${folder}/Equip.r3x is not a regular file but a FIFO"
for file in Design.r3x game.r3x load.bmp cursor.bmp Equip.r3x; do
  expect "run-demo: ${folder}/${file} is the player's own, not a copy of the demo's data, so building the data does not mend it: mend it, or remove it (the demo's is then copied in its place)"
done
expect "run-demo: the demo's folder ${folder} is not whole: the player's own files named above are to be mended or removed"
grep -q "build the demo's data again" <<< "${output}" && fail "building the demo's data is given as the mend"
grep -q "^== gamehost" <<< "${output}" && fail "the game was started"
[ -e "${folder}/arena.log.demo" ] && fail "the game wrote its log"
[ -n "$(find "${folder}" -maxdepth 1 -name '.run-demo-*')" ] && fail "a folder for the game was made"
rm -r "${folder}/cursor.bmp" "${folder}/Equip.r3x"

# A picture damaged inside a pack whose directory is whole: the picture is named.
rm -f "${folder}/Design.r3x" "${folder}/game.r3x" "${folder}/load.bmp"
cp "${build}/demo/game.r3x" "${folder}/game.r3x"
offset="$("${build}/bin/r3xtool" pack list "${folder}/game.r3x" | awk '$1 == "Cockpit.bmp" { print $2 }')"
printf 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX' |
  dd of="${folder}/game.r3x" bs=1 seek="${offset}" conv=notrunc status=none
run_demo
expect_status 1
grep -q "^run-demo: ${folder}/game.r3x is damaged: r3xtool: " <<< "${output}" ||
  fail "the damaged picture in game.r3x was not named"
echo "ok"

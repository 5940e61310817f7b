#!/usr/bin/env bash
# The demo in the test arena (DEMO_ARENA=arena) with its test server, headless: the game logs in,
# enters the arena, draws at least 30 frames until the server's quit (the input script's steps,
# each in a frame after the one before, take more however slowly the frames come) and returns; it
# leaves its log, "barf.txt" and the last frame, which must show the 3D view of the arena above
# the cockpit. The game reads only the test arena's pack and height map of the two. An arena the
# demo does not know is refused before anything runs. A game stalled at its start plays the same
# match.
#   demo_in_arena_test.sh SOURCE BUILD
set -uo pipefail
min_frames=30
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

run_demo ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_ARENA=arena
expect_status 0
expect "logged in:     yes, and the system report sent"
expect "in the arena:  yes"
expect "game log:      ${folder}/arena.log.demo"
expect "barf.txt:      ${folder}/barf.txt.demo"
expect "last frame:    ${folder}/frame.png"
expect "result:        the game played the match (into the arena, drawing frames, fighting)"
frames="$(sed -n 's/^frames drawn:  \([0-9]*\)$/\1/p' <<< "${output}")"
[ -n "${frames}" ] && [ "${frames}" -ge "${min_frames}" ] ||
  fail "frames drawn: ${frames:-none}, expected ${min_frames} or more"
[ -e "${folder}/arena.log.demo" ] || fail "no arena.log.demo"
grep -q "^Stat dump$" "${folder}/barf.txt.demo" || fail "barf.txt.demo does not start with its title"

# The picture: 640 x 480, many colours, and the 3D view above the cockpit drawn by the world: a
# tank-level camera in a walled arena may see walls, floor, tanks or sky, so no part of the view
# is held to one of them; it must not be one colour nor mostly one colour, as the clear colour
# of a view without a world would be.
python3 - "${folder}/frame.png" <<'PYTHON' || fail "the last frame does not show the arena"
import struct
import sys
import zlib
from collections import Counter

data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
at, width, height, idat = 8, 0, 0, b""
while at < len(data):
    (length,) = struct.unpack(">I", data[at:at + 4])
    kind = data[at + 4:at + 8]
    if kind == b"IHDR":
        width, height = struct.unpack(">II", data[at + 8:at + 16])
    elif kind == b"IDAT":
        idat += data[at + 8:at + 8 + length]
    at += 12 + length
assert (width, height) == (640, 480), f"size {width} x {height}"
raw = zlib.decompress(idat)
stride = 1 + width * 3
assert all(raw[y * stride] == 0 for y in range(height)), "unexpected row filter"

def pixel(x, y):
    start = y * stride + 1 + x * 3
    return tuple(raw[start:start + 3])

colours = {pixel(x, y) for y in range(0, height, 2) for x in range(0, width, 2)}
assert len(colours) >= 16, f"only {len(colours)} colours"
view = Counter(pixel(x, y) for y in range(0, 240, 2) for x in range(0, width, 2))
assert len(view) >= 8, f"the 3D view has only {len(view)} colours"
most = view.most_common(1)[0][1] / sum(view.values())
assert most < 0.5, f"one colour covers {most:.0%} of the 3D view"
PYTHON

# A game that stalls for 9 s once logged in (as one busy loading its world may) loses from its
# full socket buffer the states of the remote tanks' drives that came meanwhile: the match is
# played all the same, the recon gun firing at the player's tank wherever the drives' last states
# left the others.
rm -f "${folder}/server.log"
start_session env ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_ARENA=arena \
  bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}"
wait_for_server tcp MSG_SYSTEM_INFO "no game logged in within 60 s"
game="$(pgrep -s "${session}" -x gamehost)"
[ -n "${game}" ] || { output="$(cat "${folder}/session.out")"; fail "no game logged in within 60 s"; }
kill -STOP "${game}"
sleep 9
kill -CONT "${game}"
while pgrep -s "${session}" > /dev/null; do
  sleep 0.5
done
end_session
output="$(cat "${folder}/session.out")"
expect_status 0
expect "result:        the game played the match (into the arena, drawing frames, fighting)"

run_demo ARENA_DISPLAY= DEMO_ARENA=nowhere
expect_status 2
expect "run-demo: DEMO_ARENA is depot or arena, not \"nowhere\""
echo "ok"

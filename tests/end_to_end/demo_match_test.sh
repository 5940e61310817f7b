#!/usr/bin/env bash
# The demo's match end to end, headless, in the demo's default arena, the depot: the summary's
# facts must be what the test server saw on the wire (the player's states, its shots, the
# loadouts the design screen gave, the damage levels of the hits it took, the hit it scored and
# the destruction that answered it, the remote tanks), and the screen capture must be a whole 640
# x 480 picture of the arena with the cockpit in its lower part. The game reads only the depot's
# pack and height map of the two arenas, so the world starts only when the front end named the
# depot to the game and the game loaded it. The input script's steps wait for the game, so the match is the
# same however slowly its frames come.
#   demo_match_test.sh SOURCE BUILD
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"

run_demo ARENA_DISPLAY= ARENA_FRAME_FILE=
expect_status 0
expect "in the arena:  yes"
expect "result:        the game played the match (into the arena, drawing frames, fighting)"
log="${folder}/server.log"
grep -q "^fault:" "${log}" && fail "the test server found faults: $(grep "^fault:" "${log}")"

# The summary's value after its label.
fact() { sed -n "s/^$1 *//p" <<< "${output}"; }
# The messages the server received of a type, from an address when given.
wire() { awk -v type="$1" -v from="${2:-any}" \
  '($2 == "tcp" || $2 == "udp") && $4 == type && (from == "any" || $3 == from)' "${log}"; }
count() { wire "$@" | wc -l; }

own="$(sed -n "s/^match: player's tank \(0x[0-9A-F]*\) \"demo pilot\" created$/\1/p" "${log}")"
[ -n "${own}" ] || fail "the server created no player's tank"

# States: as many as the server received from the player's tank, at the server's interval.
states="$(count MSG_TANK_STATE "${own}")"
[ "${states}" -ge 10 ] || fail "only ${states} states on the wire"
expect "states sent:   ${states} (MSG_TANK_STATE of the player's tank ${own})"
[ "$(wire MSG_TANK_STATE "${own}" | awk '$5 != 36' | wc -l)" -eq 0 ] ||
  fail "a state record is not 36 bytes"

# Shots: the cannon's shell (frag, HEAT or AP: kinds 8 to 10), a missile and a mine.
fires="$(count MSG_TANK_FIRE "${own}")"
missiles="$(count MSG_CREATE_MISSILE)"
mines="$(count MSG_CREATE_MINE "${own}")"
expect "shots sent:    ${fires} fired (MSG_TANK_FIRE), ${missiles} missiles (MSG_CREATE_MISSILE), ${mines} mines (MSG_CREATE_MINE)"
[ "${fires}" -ge 1 ] && [ "${missiles}" -ge 1 ] && [ "${mines}" -ge 1 ] ||
  fail "shots on the wire: ${fires} fired, ${missiles} missiles, ${mines} mines"
wire MSG_TANK_FIRE "${own}" | awk '{ kind = $NF % 65536; if (kind < 8 || kind > 10) exit 1 }' ||
  fail "a shot that is no cannon shell: $(wire MSG_TANK_FIRE "${own}")"

# Loadouts: each time the design screen is left the tank posts its chassis, its damage level 0,
# the design mode's end and its defense module, one a frame: the server's lines, in the order it
# received the messages, hold the chassis and the level 0 before each loadout and its defense
# module after it, before the next. The demo leaves the screen twice.
loadouts="$(count MSG_DESIGN_MODE "${own}")"
[ "${loadouts}" -eq 2 ] || fail "${loadouts} loadouts on the wire, expected 2"
expect "design screen: 2 loadouts taken (MSG_DESIGN_MODE), configuration saved: yes (${folder}/config.dat.demo)"
order="$(awk -v own="${own}" '
  $2 != "tcp" || $3 != own { next }
  $4 == "MSG_TANK_CHASSIS" { chassis = 1 }
  $4 == "MSG_TANK_DAMAGE_LEVEL" && $NF == 0 { level = 1 }
  $4 == "MSG_DESIGN_MODE" {
    if (open) print "no defense module after the loadout at " at " ms"
    if (!chassis) print "no chassis before the loadout at " $1 " ms"
    if (!level) print "no damage level 0 before the loadout at " $1 " ms"
    chassis = 0; level = 0; open = 1; at = $1
  }
  $4 == "MSG_DEFENSE_MODULE" { open = 0 }
  END { if (open) print "no defense module after the loadout at " at " ms" }' "${log}")"
[ -z "${order}" ] || fail "${order}"

# Hits taken: the server passed the remote players' hits, the first (130) past the armor, so the
# tank reported damage level 1; the summary's levels are the wire's levels above 0.
passed="$(grep -c "^match: hit of .* on the player's tank ${own} " "${log}")"
grep -q "^match: hit of 130 on the player's tank ${own} by 0x90002$" "${log}" ||
  fail "the server did not pass the hit of 130"
levels="$(wire MSG_TANK_DAMAGE_LEVEL "${own}" | awk '$NF > 0 { printf "%s%s", sep, $NF; sep = " " }')"
case " ${levels} " in
  *" 1 "*) ;;
  *) fail "damage levels on the wire: '${levels}', no 1 after the hit past the armor" ;;
esac
expect "hits taken:    ${passed} passed by the server, damage levels reported: ${levels}"

# Who scored them: the recon gun's shells, which the game reports on its own tank, and the hits
# Azure's player scored, which the server passes; some of the recon gun's come while the design
# screen is still up, before the first loadout (the input script leaves it after the first). The
# blast of the player's own missile reaches every tank within its radius, its shooter's too: where
# its target stands then, near the player's tank or not, follows the game's pace.
gun="$(grep -c "^match: hit of .* on the player's tank ${own} by 0x160001 (KIND_RECON_GUN)$" "${log}")"
azure="$(grep -c "^match: hit of .* on the player's tank ${own} by 0x90002$" "${log}")"
own_blast="$(grep -c "^match: hit of .* on the player's tank ${own} by ${own}$" "${log}")"
[ $((gun + azure + own_blast)) -eq "${passed}" ] ||
  fail "hits by others than the recon gun, Azure and the player's own missile"
[ "${gun}" -gt 0 ] || fail "the recon gun scored no hit"
early="$(awk -v ownhex="${own}" -v own="$((own))" -v by="$((0x160001))" '
  $3 == ownhex && $4 == "MSG_DESIGN_MODE" { exit }
  $3 == ownhex && $4 == "MSG_TANK_HIT" && $(NF - 4) == own && $(NF - 1) == by { ++early }
  END { print early + 0 }' "${log}")"
[ "${early}" -gt 0 ] || fail "no hit while the design screen was up"
hit_by="$(fact "hit by:")"
for part in "${gun} the recon gun (0x160001)" "${azure} Azure (0x90002)" \
  "; ${early} of them while the design screen was still up"; do
  [[ "${hit_by}" == *"${part}"* ]] || fail "the hitters' line '${hit_by}' lacks '${part}'"
done

# The destruction: when the player's tank reported it, and by whom, first in the summary's line
# (the recon gun's shell that lands as the tank goes down may be reported as one too).
destroyed="$(wire MSG_TANK_DESTROYED "${own}" | awk '{ printf "%.1f %X", $1 / 1000, $NF; exit }')"
[ -n "${destroyed}" ] || fail "the player's tank was not destroyed"
first="destroyed:     the player's tank at ${destroyed% *} s after the login, by $(
  [ "${destroyed#* }" = 90002 ] && echo "Azure (0x90002)" || echo "0x${destroyed#* }")"
[[ "$(fact "destroyed:")" == "${first#destroyed:     }"* ]] || fail "missing line: ${first}"

# Hits scored: the game's reports of hits on remote tanks; with the demo's 5 hit points each of
# them (of 5 or more) destroys its tank, which the server answers. The player's first shot hits.
scored="$(wire MSG_TANK_HIT | awk -v own="$((own))" '$(NF - 4) != own' | wc -l)"
expect "hits scored:   ${scored} reported on other tanks (MSG_TANK_HIT)"
grep -q "^match: tank 0x[0-9A-F]* destroyed by ${own}$" "${log}" ||
  fail "no remote tank destroyed by the player's hits"
for id in $(wire MSG_TANK_HIT | awk -v own="$((own))" '$(NF - 4) != own && $(NF - 3) >= 5 { print $(NF - 4) }'); do
  grep -q "^match: tank $(printf '0x%X' "${id}") destroyed by " "${log}" ||
    fail "the hit on tank ${id} was not answered with its destruction"
done

# Tanks: the three remote tanks the server put into the arena.
expect "tanks seen:    3 remote tanks in the arena (Ruby Azure Jade)"

# The capture: a 24-bit 640 x 480 BMP of 921,654 bytes, not one colour, and the cockpit in its
# lower part: its dark panels and grey metal. The 3D view above it may show as much grey as the
# cockpit (the depot's concrete walls, where the tank faces them), but by day none of the panels'
# dark.
capture="$(fact "captures:" | awk '{ print $1 }')"
[ "${capture}" = "${folder}/zq000000.bmp" ] || fail "the first capture is '${capture}'"
[ "$(stat -c %s "${capture}")" -eq 921654 ] || fail "${capture} is not 921,654 bytes"
python3 - "${capture}" <<'PYTHON' || fail "the capture does not show the arena and the cockpit"
import struct
import sys

data = open(sys.argv[1], "rb").read()
assert data[:2] == b"BM", "not a BMP file"
offset, = struct.unpack_from("<I", data, 10)
width, height, planes, bits = struct.unpack_from("<iiHH", data, 18)
assert (width, abs(height), bits) == (640, 480, 24), f"{width} x {height} x {bits}"
stride = (width * 3 + 3) & ~3


def pixel(x, y):
    row = height - 1 - y if height > 0 else y
    at = offset + row * stride + x * 3
    b, g, r = data[at:at + 3]
    return r, g, b


def region(top, bottom):
    return [pixel(x, y) for y in range(top, bottom, 2) for x in range(0, width, 2)]


every = region(0, 480)
assert len(set(every)) > 1, "one colour"
view, cockpit = region(0, 240), region(300, 480)


def dark(p):
    return max(p) < 40


def metal(p):
    return 40 <= min(p) and max(p) <= 160 and max(p) - min(p) <= 40


assert len(set(view)) >= 8, f"the 3D view has only {len(set(view))} colours"
panels = sum(dark(p) for p in cockpit) / len(cockpit)
grey = sum(metal(p) for p in cockpit) / len(cockpit)
assert panels >= 0.25 and grey >= 0.15, f"lower part: {panels:.0%} panels, {grey:.0%} metal"
shade = sum(dark(p) for p in view) / len(view)
assert shade < 0.1, f"the cockpit fills the view: {shade:.0%} of it as dark as the panels"
PYTHON
echo "ok"

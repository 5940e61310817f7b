#!/usr/bin/env bash
# Checks the game played by hand in its SDL2 window on a virtual X display: starts Xvfb, runs
# scripts/play.sh on it, fits a cannon on the design screen with keys and the mouse, fires,
# drives forward, turns and fires again with keys sent by xdotool, takes a screenshot after each
# step, closes the window as a window manager's close button does and checks that the game and
# the server end, then checks that the server received the tank's states and its shots, and that
# the tank moved: the muzzle of its last shot lies away from that of its first. Each step waits
# for the game (the screen it shows, the shot that reached the server, the drive key held for the
# tank's states), so that a busy machine only makes it slower.
#   check-window.sh [BUILD (default build/programs, where scripts/play.sh builds)]
# Needs Xvfb, xdotool, ImageMagick's import and python3's Xlib (Debian: xvfb xdotool imagemagick
# python3-xlib). It writes only in a folder of its own made new (the display's number and log, the
# screenshots, play.sh's output), and at its end, whatever the outcome, moves the screenshots into
# BUILD/play as "window-*.png" and play.sh's output into BUILD as "check-window.log" with `mv -n`,
# each at the next free name when its own is taken ("window-design.1.png", ...): no file there is
# ever replaced; where each went is said. A BUILD that cannot take the output has it kept in
# BUILD/play, which is said with the cause and what mends it; a file that neither takes (a folder
# that cannot be written, a full disk) stays in the check's own folder, which then holds it alone,
# and where it is kept is said with the cause and what mends it. A play folder that cannot be made
# is said with its cause, and the check stops with status 1; so is a play folder in use (a game
# played by hand, another window check), whose holder is named, before anything is written.
# Ctrl-C (or a TERM, or a HUP) stops the game, the test server and the display at once and ends the
# check with status 130; a check killed outright (KILL, the out-of-memory killer) has them stopped
# and its files moved so by a guard of its own, which says so. A BUILD that is not there or holds
# no programs (such as BUILD/bin), and a TEST_SERVER_WAIT (play.sh's) that is not a number of
# seconds from 1 to 99999, are named and end the check with status 2 before anything starts.
set -euo pipefail
# Until the run's own trap is armed: an interruption during the set-up ends the script as one later
# does, with status 130 and a line.
trap $'echo "check-window: interrupted" >&2 || true; exit 130\n)' INT TERM HUP
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "${repo}/scripts/lib/stop_process.sh"
source "${repo}/scripts/lib/interrupt_watch.sh"
watch_interrupt
source "${repo}/scripts/lib/build_folder.sh"
take_arguments "$0" 1 "$@"
find_build check-window "${1-${repo}/build/programs}" \
  "cmake --preset programs && cmake --build --preset programs" \
  gamehost testserver ostrel.dll battle.dll r3xtool
play="${build}/play"
source "${repo}/scripts/lib/test_server.sh"
check_test_server_wait check-window

need_tools check-window 2 flock
for tool in Xvfb xdotool import; do
  command -v "${tool}" > /dev/null || {
    echo "check-window: ${tool} is missing (apt-get install xvfb xdotool imagemagick)" >&2
    exit 2
  }
done
/usr/bin/python3 -c "import Xlib" 2> /dev/null || {
  echo "check-window: python3's Xlib is missing (apt-get install python3-xlib)" >&2
  exit 2
}

fail() {
  echo "check-window: $*" >&2
  exit 1
}

# What the check started ends with it: play.sh first, which stops the game and the server while
# the display is still there for the game (120 s for it, which gives each of them 10 s), then the
# display (10 s); any that does not end is killed.
source "${repo}/scripts/lib/own_file.sh"
source "${repo}/scripts/lib/guard.sh"
# The check's own folder is made once what ends the check is armed, its guard at once after it.
own=""
cleanup() {
  trap '' INT TERM HUP
  waited_end
  end_guard
  stop_process "${play_pid:-}" "play.sh" check-window 120
  play_pid=""
  stop_process "${xvfb_pid:-}" "the display" check-window
  xvfb_pid=""
  [ -n "${own}" ] || return 0
  local picture moved why cause mend
  for picture in "${own}"/window-*.png; do
    [ -e "${picture}" ] || continue
    if moved="$(move_new "${picture}" "${play}" "${picture##*/}")"; then
      echo "check-window: ${moved}" || true
    else
      refusal "${moved}" "${play}"
      echo "check-window: the play folder ${play} cannot take the screenshot ${picture##*/} (${moved}${cause:+: ${cause}}): it is kept as ${picture}: ${mend}" >&2 || true
    fi
  done
  # play.sh's output goes into BUILD, at the next free name when its own is taken, which is said. A
  # BUILD that cannot take it (one that cannot be written, a full disk) has it kept in the play
  # folder beside the screenshots, and that is said with BUILD's cause and mend, as is an output
  # kept in neither with the play folder's.
  if [ -e "${own}/check-window.log" ]; then
    if why="$(move_new "${own}/check-window.log" "${build}" check-window.log)"; then
      echo "check-window: play.sh's output is kept as ${why}" || true
    elif moved="$(move_new "${own}/check-window.log" "${play}" check-window.log)"; then
      refusal "${why}" "${build}"
      echo "check-window: ${build} cannot take play.sh's output (${why}${cause:+: ${cause}}): it is kept as ${moved}: ${mend}" >&2 || true
    else
      refusal "${moved}" "${play}"
      echo "check-window: neither ${build} nor the play folder ${play} can take play.sh's output (${moved}${cause:+: ${cause}}): it is kept as ${own}/check-window.log: ${mend}" >&2 || true
    fi
  fi
  # What no folder took stays in the check's folder, which then holds it alone; the folder goes
  # when it keeps nothing. Done once, for the exit's trap runs this again after the interruption's.
  remove_all_but "${own}" 'window-*.png' check-window.log
  own=""
}
# The display and play.sh run in sessions of their own, where a terminal's Ctrl-C does not reach
# them (the X server and the game's SDL would each end at it, the display under the game and the
# searches): the cleanup's TERM ends them in order, play.sh with the game and the test server.
trap $'cleanup; echo "check-window: interrupted: the game, the test server and the display are stopped" >&2 || true; exit 130\n)' INT TERM HUP
# A check killed outright (KILL, the out-of-memory killer) has its guard do the same.
killed() {
  local started="${xvfb_pid:-}${play_pid:-}"
  cleanup
  echo "check-window: killed${started:+: the game, the test server and the display are stopped}" >&2 || true
}
new_folder check-window own || exit 2
trap cleanup EXIT
start_guard "${own}" killed

# The play folder, where play.sh plays and the screenshots are kept. One game a play folder: one
# in use (a game played by hand, another window check) ends the check with its holder named before
# anything starts or is written; play.sh then holds it while it plays.
make_folder check-window "the play folder" "${play}" "or give another build folder (check-window.sh BUILD)" || exit 1
source "${repo}/scripts/lib/folder_lock.sh"
free_folder check-window "${play}" "game played by hand" 1
# A display of its own: Xvfb writes the number it took, and its log is kept for a display that
# fails. It never resets: the searches below connect and leave many times a second, and a reset
# (its keyboard made again) each time the last one leaves is work and risk the check does not need.
resend_lost_interrupt
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "${own}/display" > "${own}/xvfb.log" 2>&1 &
xvfb_pid=$!
guard_note xvfb_pid "${xvfb_pid}"
for _ in $(seq 1 100); do
  [ -s "${own}/display" ] && break
  waited sleep 0.1
done
[ -s "${own}/display" ] || fail "Xvfb did not start: $(cat "${own}/xvfb.log")"
export DISPLAY=":$(head -1 "${own}/display")"
# The game's window goes to that display, even on a Wayland desktop.
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# No sound device under Xvfb: the mix goes to SDL's dummy driver.
SDL_AUDIODRIVER=dummy setsid bash "${repo}/scripts/play.sh" "${build}" > "${own}/check-window.log" 2>&1 &
play_pid=$!
guard_note play_pid "${play_pid}"
# A search fails outright when a window it walks goes away meanwhile (SDL makes and drops windows
# while it starts), so it is asked again until the game's window is there, for as long as play.sh
# runs: it first writes and loads the test server's long script, which its own wait bounds
# (TEST_SERVER_WAIT), then starts the game; some eighteen minutes at most, ten times the whole
# check on a busy machine.
# The search writes to a file that `read` takes, so that it runs waited (a command substitution
# cannot be) and a Ctrl-C is taken at once. Its pipeline runs in a subshell: a Ctrl-C that comes
# while bash itself runs a pipeline's processes may end bash at once, its trap never run.
window=""
window_file="${own}/window"
find_window() (
  xdotool search --name '^Kelvane$' 2> /dev/null | head -1 > "${window_file}"
)
for _ in $(seq 1 5500); do
  waited find_window || true
  read -r window < "${window_file}" || true
  [ -n "${window}" ] && break
  kill -0 "${play_pid}" 2> /dev/null || break
  waited sleep 0.2
done
# The display's log is shown when the display is what failed: it ended, or the game's window
# could not open on it; otherwise its lines (its listeners', which it makes for any display) would
# point at a display that is not what is wrong.
if [ -z "${window}" ]; then
  display_log="$(cat "${own}/xvfb.log")"
  kill -0 "${xvfb_pid}" 2> /dev/null || fail "the virtual display ended: ${display_log}"
  played="$(cat "${own}/check-window.log")"
  if waited grep -q "^play: the game's window cannot open" <<< "${played}"; then
    fail "no game window: ${played}
the display's log: ${display_log}"
  fi
  fail "no game window: ${played}"
fi

shot() {
  waited sleep "$2"
  waited import -window root "${own}/window-$1.png"
}
# Whether the design screen's Done button, green, is shown (at 280, 400 in the window).
done_button_shown() {
  local colour
  colour="$(import -window "${window}" -crop 1x1+280+400 +repage -depth 8 txt:- 2> /dev/null |
    sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p')"
  [ -n "${colour}" ] || return 1
  local red=$((16#${colour:0:2})) green=$((16#${colour:2:2})) blue=$((16#${colour:4:2}))
  [ "${green}" -gt $((red + 30)) ] && [ "${green}" -gt $((blue + 30)) ]
}
# Whether the 3D view above and the cockpit below are pictures, not a cleared screen: 8 colours or
# more in each.
arena_drawn() {
  local part colours
  for part in 640x260+0+0 640x200+0+280; do
    colours="$(import -window "${window}" -crop "${part}" +repage -format %k info: 2> /dev/null)"
    [ "${colours:-0}" -ge 8 ] || return 1
  done
}
# wait_for [!] CHECK: waits for the game, up to ten minutes, until CHECK holds (or, with !,
# fails).
wait_for() {
  for _ in $(seq 1 3000); do
    if [ "$1" = "!" ]; then
      "${@:2}" || return 0
    else
      "$@" && return 0
    fi
    waited sleep 0.2
  done
  return 1
}
hold() {
  waited xdotool keydown --window "${window}" "$1"
  waited sleep "$2"
  waited xdotool keyup --window "${window}" "$1"
}
# The test server's log: where play.sh's first line names it while it plays, and where it kept it
# once it has ended.
server_log() {
  sed -n "s/^play: the game starts; .*, the test server's in \(.*\))$/\1/p; s/^play: the test server's log is kept as //p" \
    "${own}/check-window.log" | tail -n 1
}
# The player's tank, once the server has created it.
own_tank() {
  sed -n "s/^match: player's tank \(0x[0-9A-F]*\) .* created$/\1/p" "$(server_log)" | head -1
}
# from_own TYPE: the messages of TYPE from the player's tank that have reached the server.
from_own() {
  awk -v own="$(own_tank)" -v type="$1" '$2 == "udp" && $3 == own && $4 == type' "$(server_log)"
}
more_states_than() { [[ "$(from_own MSG_TANK_STATE | wc -l)" -gt "$1" ]]; }
# drive KEY: holds a drive key until four more of the tank's states have reached the server. The
# game sends one a frame at most and 200 ms of its time apart, so the key is seen down for 400 ms
# of the game's time at least however slowly its frames come, and takes the throttle as far.
drive() {
  local before
  before="$(from_own MSG_TANK_STATE | wc -l)"
  waited xdotool keydown --window "${window}" "$1"
  wait_for more_states_than $((before + 3)) || fail "the tank sent no states within ten minutes"
  waited xdotool keyup --window "${window}" "$1"
}
# The cannon's shots that have reached the server, which prints what it receives as it comes.
shots() { grep -c '^ *[0-9]* udp 0x[0-9A-F]* MSG_TANK_FIRE ' "$(server_log)" || true; }
more_shots_than() { [[ "$(shots)" -gt "$1" ]]; }
# apart: says where the first and the last shot of the player's tank were fired and how far apart;
# true when 10 units or more (the drive keys move the tank by tens of units, a turn alone moves the
# muzzle by less). A shot's first words are its muzzle's x and y, floats that the server's line
# shows as the signed integers of their bits.
apart() {
  local fired
  fired="$(grep '^ *[0-9]* udp 0x[0-9A-F]* MSG_TANK_FIRE ' "$(server_log)" || true)"
  [[ "$(grep -c . <<< "${fired}")" -ge 2 ]] || return 1
  /usr/bin/python3 - "$(head -1 <<< "${fired}")" "$(tail -1 <<< "${fired}")" << 'PYTHON'
import math
import struct
import sys


def muzzle(line):
    words = line.split(" words ")[1].split()
    return [struct.unpack("<f", struct.pack("<i", int(word)))[0] for word in words[:2]]


(x0, y0), (x1, y1) = muzzle(sys.argv[1]), muzzle(sys.argv[2])
moved = math.hypot(x1 - x0, y1 - y0)
print(f"check-window: the tank fired at ({x0:.1f}, {y0:.1f}), then at ({x1:.1f}, {y1:.1f}): "
      f"{moved:.1f} units apart")
sys.exit(0 if moved >= 10.0 else 1)
PYTHON
}
# fire: holds the fire key until its shot has reached the server, however slowly the game runs.
fire() {
  local before
  before="$(shots)"
  waited xdotool keydown --window "${window}" space
  wait_for more_shots_than "${before}" || fail "the fire key fired no shot within ten minutes"
  waited xdotool keyup --window "${window}" space
}

wait_for done_button_shown || fail "the design screen did not come up"
shot design 0.5
# Cannon (c), its HEAT shells (two down from it), then Done: the screen takes them one a frame.
for key in c Return Down Down Return; do
  waited xdotool key --window "${window}" "${key}"
  waited sleep 0.3
done
shot fitted 0.5
waited xdotool mousemove --window "${window}" 330 418 click 1
wait_for ! done_button_shown || fail "the design screen did not close"
wait_for arena_drawn || fail "the window shows no 3D view above a cockpit"
shot arena 0
# A shot from the start, before the drive: its muzzle tells the server where the tank stands.
fire
drive Up
shot driven 1.5
hold Left 0.5
fire
shot fired 0.1

# The close goes to the game's window as it is now, found again by its name: SDL may have made
# the window again since the start (a window it made and dropped while starting has gone).
windows="$(xdotool search --name '^Kelvane$' 2> /dev/null || true)"
waited /usr/bin/python3 - ${windows:-${window}} << 'PYTHON'
import sys
from Xlib import X, display, protocol

screen = display.Display()
protocols = screen.intern_atom("WM_PROTOCOLS")
delete = screen.intern_atom("WM_DELETE_WINDOW")
for number in sys.argv[1:]:
    window = screen.create_resource_object("window", int(number))
    window.send_event(protocol.event.ClientMessage(window=window, client_type=protocols,
                                                   data=(32, [delete, X.CurrentTime, 0, 0, 0])),
                      event_mask=X.NoEventMask)
screen.flush()
PYTHON
# The game, the test server and play.sh end once the game has taken the close: ten minutes at
# most.
for _ in $(seq 1 6000); do
  kill -0 "${play_pid}" 2> /dev/null || break
  waited sleep 0.1
done
if kill -0 "${play_pid}" 2> /dev/null; then
  windows_now="$(xdotool search --name '^Kelvane$' 2> /dev/null || true)"
  windows="${windows:-${window}}"
  fail "the game runs on after its window was closed (the close went to ${windows//$'\n'/ });" \
    "the windows named Kelvane now: ${windows_now//$'\n'/ })"
fi
wait "${play_pid}" || fail "play.sh ended with status $?: $(cat "${own}/check-window.log")"
play_pid=""
guard_note play_pid ""
echo "check-window: closing the window ended the game and the match"

# What the server received: the own tank's states and its shots, the first before the drive and
# the last after it.
[ -n "$(own_tank)" ] || fail "the server created no player's tank"
states="$(from_own MSG_TANK_STATE | wc -l)"
[ "${states}" -gt 0 ] || fail "no states of the player's tank reached the server"
shots="$(from_own MSG_TANK_FIRE)"
[[ "$(grep -c . <<< "${shots}")" -ge 2 ]] || fail "not two shots of the player's tank: '${shots}'"
echo "check-window: ${states} states and $(grep -c . <<< "${shots}") shots of the player's tank reached the server"
moved="$(apart)" || fail "the tank did not move while the drive keys were held: ${moved}"
echo "${moved}"

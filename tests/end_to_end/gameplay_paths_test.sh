#!/usr/bin/env bash
# Gameplay paths end to end, headless in the test arena: one row each, a game of its own against
# the test server. The row's server lines arrange the path (the player's tank, team 0, in the
# middle of the arena facing east, is created for every row), its input lines play it
# (ARENA_INPUT_SCRIPT; the design screen that the tank comes with is left by its done button
# first), and the row names the messages the game must send, as the server received them. A
# row passes on a busy machine as on a quiet one: its steps wait for the game, never for the clock.
#   gameplay_paths_test.sh SOURCE BUILD [ROW ...]   (the rows named, or every row)
set -uo pipefail
source "$(dirname "$0")/demo_run.sh" "$1" "$2"
shift 2
only=" $* "
# The rows played, to find a row asked for by a name no row has.
played=" "
output=""

# The player's tank: instance 4 of KIND_TANK.
own=0x90004
log="${folder}/server.log"

# The messages the server received of a type from an address (hex, as the server writes it):
# "<ms> <tcp|udp> <address> <type> <length> [seq N] [words W...]", the words in decimal.
wire() { awk -v type="$1" -v from="$2" '($2 == "tcp" || $2 == "udp") && $4 == type && $3 == from' "${log}"; }

# row NAME: plays the row whose server lines are in ${folder}/row-server.txt and input lines in
# ${folder}/row-input.txt (and its design screen's keys, when it has any, in row-design.txt),
# after the lines every row shares; false for a row not asked for. Every step waits for the game,
# never for the clock: the design screen's keys once it is open, the row's play once it is left.
# A row's input ends by waiting for what the row needs the game to send and closing the window; a
# wait that runs past its frames closes it at once, and the demo's summary names that step.
row() {
  name="$1"
  if [ "${only}" != "  " ] && [[ "${only}" != *" ${name} "* ]]; then
    rm -f "${folder}/row-design.txt"
    return 1
  fi
  played+="${name} "
  {
    echo "at 0 after MSG_SYSTEM_INFO player_tank_create 4 0 0 \"pilot\" 290 280 1 0"
    echo "at 1000 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_SYNC_PING"
    cat "${folder}/row-server.txt"
  } > "${folder}/server.txt"
  {
    echo "wait opened design_screen"
    cat "${folder}/row-design.txt" 2> /dev/null
    echo "+0 mouse_move 330 418"
    echo "+0 mouse_down left 330 418"
    echo "+0 mouse_up left 330 418"
    echo "wait closed design_screen within 600 frames"
    cat "${folder}/row-input.txt"
  } > "${folder}/input.txt"
  rm -f "${folder}/row-design.txt"
  run_demo ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_ARENA=arena \
    DEMO_SERVER_SCRIPT="${folder}/server.txt" ARENA_INPUT_SCRIPT="${folder}/input.txt"
  # The demo's summary judges its own match; a row asks only that the game played its input to
  # the end and ended well.
  expect "gamehost exited with status 0"
  expect "in the arena:  yes"
  expect "input script:  played to its end: ${folder}/input.txt"
  grep -q "^fault:" "${log}" && fail "${name}: the test server found faults: $(grep "^fault:" "${log}")"
  return 0
}
# The row fails unless the server received a message of the type from the address, with these
# last words when given.
expect_sent() {
  local type="$1" from="$2"
  shift 2
  wire "${type}" "${from}" | awk -v tail="$*" '
    { n = split(tail, w, " "); ok = 1
      for (i = 1; i <= n; i++) if ($(NF - n + i) != w[i]) ok = 0
      if (ok) found = 1 }
    END { exit !found }' ||
    fail "${name}: the server received no ${type} from ${from}${*:+ ending with $*}"
}

# An enemy's proximity mine (team 3) 20 units ahead: the tank drives onto it and reports the
# touch from the mine's address: {mine, tank, 1, model code 20}.
cat > "${folder}/row-server.txt" << 'EOF'
at 0 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_CREATE_MINE 2 0xE0001 3 0x90001 310.0 280.0 1.0
EOF
cat > "${folder}/row-input.txt" << 'EOF'
+100 key_down 0xC8
+400 key_up 0xC8
wait sent MSG_MINE_DETONATE within 600 frames
+300 close
EOF
if row mine; then
  expect_sent MSG_MINE_DETONATE 0xE0001 $((0xE0001)) $((own)) 1 20
fi

# A flag (team 1) 20 units ahead: the design screen fits the flag catcher (S jumps to the special
# modules, the down arrow steps to it, Enter fits it), 3 turns it on, and the tank drives into
# the flag and asks the server for it: {flag}.
cat > "${folder}/row-server.txt" << 'EOF'
at 0 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_CREATE_FLAG 0x100001 1 310.0 280.0 1.0 0
EOF
cat > "${folder}/row-design.txt" << 'EOF'
+0 char 0x73
+0 key_down 0xD0
+0 key_up 0xD0
+0 key_down 0xD0
+0 key_up 0xD0
+0 key_down 0xD0
+0 key_up 0xD0
+0 key_down 0xD0
+0 key_up 0xD0
+0 char 0x0D
EOF
cat > "${folder}/row-input.txt" << 'EOF'
+100 key_down 0x04
+200 key_up 0x04
+0 key_down 0xC8
+400 key_up 0xC8
wait sent MSG_FLAG_TAKEN within 600 frames
+300 close
EOF
if row flag; then
  expect_sent MSG_FLAG_TAKEN "${own}" $((0x100001))
fi

# A defense tower (team 1) over the tank, set on it by the server once it hovers (it has said that
# it arrived): its lasers hit the tank, which reports each hit on itself with the tower as the
# hitter: {tank, damage, side, tower, model code}.
cat > "${folder}/row-server.txt" << 'EOF'
at 0 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_CREATE_DEFENSE 0x150001 1 0 0 300.0 280.0
at 0 after MSG_DEFENSE_ARRIVED tcp 0x150001 MSG_DEFENSE_TARGET 0x90004
EOF
cat > "${folder}/row-input.txt" << 'EOF'
wait sent MSG_TANK_HIT within 1200 frames
+300 close
EOF
if row tower; then
  hits="$(wire MSG_TANK_HIT "${own}" | awk -v own="$((own))" -v tower="$((0x150001))" \
    '$(NF - 4) == own && $(NF - 1) == tower' | wc -l)"
  [ "${hits}" -ge 1 ] || fail "tower: no hit of the tower's reported on the tank"
fi

# Hits the other players score on the tank past its armor and crits once it is in the arena: the
# tank reports its destruction, waits out the death time and asks to respawn; the server's match
# answers both, and the tank, standing again, reports its states again.
cat > "${folder}/row-server.txt" << 'EOF'
match 5 3000
at 500 after MSG_DESIGN_MODE tank_hit 4 2 1000 3 10
EOF
cat > "${folder}/row-input.txt" << 'EOF'
wait received MSG_TANK_RESPAWN within 1200 frames
wait sent MSG_TANK_STATE +3 within 600 frames
+300 close
EOF
if row respawn; then
  destroyed="$(wire MSG_TANK_DESTROYED "${own}" | awk '{ print $1; exit }')"
  respawn="$(wire MSG_TANK_RESPAWN "${own}" | awk '{ print $1; exit }')"
  [ -n "${destroyed}" ] || fail "respawn: no MSG_TANK_DESTROYED"
  [ -n "${respawn}" ] && [ "${respawn}" -gt "${destroyed}" ] ||
    fail "respawn: no MSG_TANK_RESPAWN after the MSG_TANK_DESTROYED at ${destroyed} ms"
  # The server's lines come in the order it received the messages.
  again="$(awk -v own="${own}" '
    $4 == "MSG_TANK_RESPAWN" && $3 == own { respawned = 1 }
    respawned && $4 == "MSG_TANK_STATE" && $3 == own { ++states }
    END { print states + 0 }' "${log}")"
  [ "${again}" -ge 2 ] ||
    fail "respawn: ${again} MSG_TANK_STATE of the tank after its MSG_TANK_RESPAWN, expected 2 or more"
fi

# A guided missile: the design screen fits a missile launcher and guided missiles (M, Enter, the
# down arrow twice, Enter), G launches it, and the player steers it with the arrows: the game
# reports its launch and then, from the missile's address, its states while it is steered.
: > "${folder}/row-server.txt"
cat > "${folder}/row-design.txt" << 'EOF'
+0 char 0x6D
+0 char 0x0D
+0 key_down 0xD0
+0 key_up 0xD0
+0 key_down 0xD0
+0 key_up 0xD0
+0 char 0x0D
EOF
cat > "${folder}/row-input.txt" << 'EOF'
+100 key_down 0x22
+200 key_up 0x22
wait sent MSG_CREATE_MISSILE within 600 frames
+0 key_down 0xCB
+400 key_up 0xCB
wait sent MSG_MISSILE_STATE 2 within 600 frames
+300 close
EOF
if row missile; then
  expect_sent MSG_CREATE_MISSILE "${own}"
  states="$(wire MSG_MISSILE_STATE 0x110004 | wc -l)"
  [ "${states}" -ge 2 ] || fail "missile: ${states} MSG_MISSILE_STATE, expected 2 or more"
fi

# Chat: / opens the chat line, H and I type "hi" and Enter sends it, with its NUL.
: > "${folder}/row-server.txt"
cat > "${folder}/row-input.txt" << 'EOF'
+100 key_down 0x35
+100 key_up 0x35
+100 key_down 0x23
+50 key_up 0x23
+50 key_down 0x17
+50 key_up 0x17
+50 key_down 0x1C
+50 key_up 0x1C
wait sent MSG_CHAT within 600 frames
+300 close
EOF
if row chat; then
  [ "$(wire MSG_CHAT "${own}" | awk '$5 == 3' | wc -l)" -eq 1 ] || fail "chat: no MSG_CHAT of 3 bytes"
fi

# Alt+Q: the game asks the server to end it once the logout time (5 s) has passed, and ends.
: > "${folder}/row-server.txt"
cat > "${folder}/row-input.txt" << 'EOF'
+100 key_down 0x38
+50 key_down 0x10
+100 key_up 0x10
+50 key_up 0x38
wait sent MSG_QUIT within 1200 frames
EOF
if row quit; then
  expect_sent MSG_QUIT "${own}"
fi

for name in ${only}; do
  [[ "${played}" == *" ${name} "* ]] || fail "no row is named ${name}"
done
echo "ok"

#!/usr/bin/env bash
# Gameplay paths end to end, headless in the test arena: one row each, a game of its own against
# the test server. The row's server lines arrange the path (the player's tank, team 0, in the
# middle of the arena facing east, is created for every row), its input lines play it
# (ARENA_INPUT_SCRIPT; the design screen that the tank comes with is left by its done button
# first), and the row names the messages the game must send, as the server received them.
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
# ${folder}/row-input.txt, after the lines every row shares; false for a row not asked for.
row() {
  name="$1"
  if [ "${only}" != "  " ] && [[ "${only}" != *" ${name} "* ]]; then
    return 1
  fi
  played+="${name} "
  {
    echo "at 0 after MSG_SYSTEM_INFO player_tank_create 4 0 0 \"pilot\" 290 280 1 0"
    echo "at 1000 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_SYNC_PING"
    cat "${folder}/row-server.txt"
  } > "${folder}/server.txt"
  {
    # The game starts in about a second: a row's keys on the design screen come from 2.5 s on,
    # the done button at 3.3 s, and the row's play from 3.8 s.
    echo "3300 mouse_move 330 418"
    echo "3350 mouse_down left 330 418"
    echo "3360 mouse_up left 330 418"
    cat "${folder}/row-input.txt"
  } > "${folder}/input.txt"
  run_demo ARENA_DISPLAY= ARENA_FRAME_FILE= DEMO_ARENA=arena \
    DEMO_SERVER_SCRIPT="${folder}/server.txt" ARENA_INPUT_SCRIPT="${folder}/input.txt"
  # The demo's summary judges its own match; a row asks only that the game played and ended well.
  expect "gamehost exited with status 0"
  expect "in the arena:  yes"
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
at 6500 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_QUIT
EOF
cat > "${folder}/row-input.txt" << 'EOF'
3800 key_down 0xC8
4200 key_up 0xC8
EOF
if row mine; then
  expect_sent MSG_MINE_DETONATE 0xE0001 $((0xE0001)) $((own)) 1 20
fi

# A flag (team 1) 20 units ahead: the design screen fits the flag catcher (S jumps to the special
# modules, the down arrow steps to it, Enter fits it), 3 turns it on, and the tank drives into
# the flag and asks the server for it: {flag}.
cat > "${folder}/row-server.txt" << 'EOF'
at 0 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_CREATE_FLAG 0x100001 1 310.0 280.0 1.0 0
at 7000 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_QUIT
EOF
cat > "${folder}/row-input.txt" << 'EOF'
2500 char 0x73
2600 key_down 0xD0
2610 key_up 0xD0
2700 key_down 0xD0
2710 key_up 0xD0
2800 key_down 0xD0
2810 key_up 0xD0
2900 key_down 0xD0
2910 key_up 0xD0
3000 char 0x0D
3800 key_down 0x04
4000 key_up 0x04
4000 key_down 0xC8
4400 key_up 0xC8
EOF
if row flag; then
  expect_sent MSG_FLAG_TAKEN "${own}" $((0x100001))
fi

# A defense tower (team 1) over the tank, set on it by the server once it hovers: its lasers hit
# the tank, which reports each hit on itself with the tower as the hitter: {tank, damage, side,
# tower, model code}.
cat > "${folder}/row-server.txt" << 'EOF'
at 0 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_CREATE_DEFENSE 0x150001 1 0 0 300.0 280.0
at 4500 after MSG_SYSTEM_INFO tcp 0x150001 MSG_DEFENSE_TARGET 0x90004
at 6500 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_QUIT
EOF
: > "${folder}/row-input.txt"
if row tower; then
  hits="$(wire MSG_TANK_HIT "${own}" | awk -v own="$((own))" -v tower="$((0x150001))" \
    '$(NF - 4) == own && $(NF - 1) == tower' | wc -l)"
  [ "${hits}" -ge 1 ] || fail "tower: no hit of the tower's reported on the tank"
fi

# Hits the other players score on the tank past its armor and crits: the tank reports its
# destruction, waits out the death time and asks to respawn; the server's match answers both.
cat > "${folder}/row-server.txt" << 'EOF'
match 5 3000
at 3800 after MSG_SYSTEM_INFO tank_hit 4 2 1000 3 10
at 11500 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_QUIT
EOF
: > "${folder}/row-input.txt"
if row respawn; then
  destroyed="$(wire MSG_TANK_DESTROYED "${own}" | awk '{ print $1; exit }')"
  respawn="$(wire MSG_TANK_RESPAWN "${own}" | awk '{ print $1; exit }')"
  [ -n "${destroyed}" ] || fail "respawn: no MSG_TANK_DESTROYED"
  [ -n "${respawn}" ] && [ "${respawn}" -gt "${destroyed}" ] ||
    fail "respawn: no MSG_TANK_RESPAWN after the MSG_TANK_DESTROYED at ${destroyed} ms"
fi

# A guided missile: the design screen fits a missile launcher and guided missiles (M, Enter, the
# down arrow twice, Enter), G launches it, and the player steers it with the arrows: the game
# reports its launch and then, from the missile's address, its states while it is steered.
cat > "${folder}/row-server.txt" << 'EOF'
at 5500 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_QUIT
EOF
cat > "${folder}/row-input.txt" << 'EOF'
2500 char 0x6D
2600 char 0x0D
2700 key_down 0xD0
2710 key_up 0xD0
2800 key_down 0xD0
2810 key_up 0xD0
2900 char 0x0D
3800 key_down 0x22
4000 key_up 0x22
4200 key_down 0xCB
4600 key_up 0xCB
EOF
if row missile; then
  expect_sent MSG_CREATE_MISSILE "${own}"
  states="$(wire MSG_MISSILE_STATE 0x110004 | wc -l)"
  [ "${states}" -ge 2 ] || fail "missile: ${states} MSG_MISSILE_STATE, expected 2 or more"
fi

# Chat: / opens the chat line, H and I type "hi" and Enter sends it, with its NUL.
cat > "${folder}/row-server.txt" << 'EOF'
at 5500 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_QUIT
EOF
cat > "${folder}/row-input.txt" << 'EOF'
3800 key_down 0x35
3900 key_up 0x35
4000 key_down 0x23
4050 key_up 0x23
4100 key_down 0x17
4150 key_up 0x17
4200 key_down 0x1C
4250 key_up 0x1C
EOF
if row chat; then
  [ "$(wire MSG_CHAT "${own}" | awk '$5 == 3' | wc -l)" -eq 1 ] || fail "chat: no MSG_CHAT of 3 bytes"
fi

# Alt+Q: the game asks the server to end it once the logout time (5 s) has passed, and ends.
cat > "${folder}/row-server.txt" << 'EOF'
at 15000 after MSG_SYSTEM_INFO tcp KIND_SESSION MSG_QUIT
EOF
cat > "${folder}/row-input.txt" << 'EOF'
3800 key_down 0x38
3850 key_down 0x10
3950 key_up 0x10
4000 key_up 0x38
EOF
if row quit; then
  expect_sent MSG_QUIT "${own}"
fi

for name in ${only}; do
  [[ "${played}" == *" ${name} "* ]] || fail "no row is named ${name}"
done
echo "ok"

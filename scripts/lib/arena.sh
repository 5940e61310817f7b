# Sourced: choose_arena PROGRAM VARIABLE NAME picks the arena that the demo and playing by hand
# run in by its name (empty: the default): "depot", the second arena and the default, or
# "arena", the test arena. The front end names the arena to the game in its login block, by its
# pack (arena_pack, "NAME.r3x", with the height map arena_map, "NAME.amp", beside it) and the
# precompiled world in the pack (arena_world, "NAMEpc.wld"); the test server only places the
# tanks, so each arena has scripts of its own: the demo's match (demo_script), and for playing by
# hand the opening (play_script) and the lap repeated after it (play_lap). The files the game
# reads from its working folder, of the demo's data: game_files (the arena's pack and height map,
# the equipment pack, the design screen's pack, the cockpit's pack, the loading picture and the
# screens' mouse cursor).
# An unknown name ends the caller with status 2 and "PROGRAM: VARIABLE is ..." on standard error.
choose_arena() {
  local repo
  repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  arena="${3:-depot}"
  case "${arena}" in
    depot)
      demo_script="${repo}/data/demo/depot.txt"
      play_script="${repo}/data/play/depot.txt"
      play_lap="${repo}/data/play/depot-lap.txt"
      ;;
    arena)
      demo_script="${repo}/data/demo/server.txt"
      play_script="${repo}/data/play/server.txt"
      play_lap="${repo}/data/play/lap.txt"
      ;;
    *)
      echo "$1: $2 is depot or arena, not \"${arena}\"" >&2
      exit 2
      ;;
  esac
  arena_pack="${arena}.r3x"
  arena_world="${arena}pc.wld"
  arena_map="${arena}.amp"
  game_files=("${arena_pack}" "${arena_map}" Equip.r3x Design.r3x game.r3x load.bmp cursor.bmp)
}

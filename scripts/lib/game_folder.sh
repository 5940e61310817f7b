# Sourced, after scripts/lib/arena.sh's choose_arena: check_game_folder PROGRAM WHAT FOLDER BUILD
# DATA checks the files the game reads in FOLDER (game_files) through the engine's own readers
# (BUILD/bin/r3xtool's folder check, which the front-end stand-in makes too), so that a file
# missing, damaged or not a regular file (a FIFO would hold the game) is named before the game
# starts rather than met as a loading picture that stays up or a black cockpit. DATA is the
# build's demo data, which FOLDER's links lead to where it lacks a file. When the folder is not
# whole it returns 1, each file named on standard error ("PROGRAM: ...") with what mends it:
# - a file of the build's demo data (FOLDER is DATA, or the file is a link to DATA's, or neither
#   has it): a damaged one is removed, so that its build makes it again (the build takes a file
#   that is there for one it made), and the last line says to build the demo's data again (as it
#   does when the check names no file);
# - a file of the player's own (a file of FOLDER, or a link elsewhere), which no build changes: it
#   is named as the player's, to be mended or removed (a removed one is then linked to DATA's).
check_game_folder() {
  local program="$1" what="$2" folder="$3" build="$4" data="$5"
  local problems file path line named="" build_files="" own_files=""
  if problems="$("${build}/bin/r3xtool" folder "${folder}" "${arena_pack}" "${arena_world}")"; then
    return 0
  fi
  sed "s/^/${program}: /" <<< "${problems}" >&2
  for file in "${game_files[@]}"; do
    path="${folder}/${file}"
    named=""
    while IFS= read -r line; do
      [[ "${line}" != "${path} is "* ]] || named="${line#"${path} is "}"
    done <<< "${problems}"
    [ -n "${named}" ] || continue
    if [ "${folder}" != "${data}" ] && { [ -e "${path}" ] || [ -L "${path}" ]; } &&
      ! { [ -L "${path}" ] && [ "$(readlink "${path}")" = "${data}/${file}" ]; }; then
      echo "${program}: ${path} is the player's own, not a link to the demo's data, so building the data does not mend it: mend it, or remove it (the demo's is then linked in its place)" >&2
      own_files="yes"
      continue
    fi
    build_files="yes"
    if [ "${named}" != missing ] && [ -e "${data}/${file}" ] && [ ! -d "${data}/${file}" ]; then
      rm -f "${data}/${file}"
      echo "${program}: ${data}/${file} is removed, so that its build makes it again" >&2
    fi
  done
  if [ -n "${own_files}" ]; then
    echo "${program}: ${what} ${folder} is not whole: the player's own files named above are to be mended or removed" >&2
  fi
  if [ -n "${build_files}" ] || [ -z "${own_files}" ]; then
    echo "${program}: ${what} ${folder} is not whole: build the demo's data again (cmake --build ${build} --target demo_arena)" >&2
  fi
  return 1
}

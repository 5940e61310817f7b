# Sourced, after scripts/lib/arena.sh's choose_arena.
# copy_game_data FOLDER DATA copies into FOLDER, a folder of the player's, each of the files the
# game reads (game_files) that it lacks from DATA, the build's demo data, and lists each copy with
# its checksum in FOLDER/.game-data: copies rather than links, so that a file the player puts
# there, or a program writes there, lands in FOLDER and never in the build's data. A listed copy
# that is as it was copied is the scripts' own, and is copied afresh (the build may have made the
# data again); one that has changed, and any other file there, is the player's own and stays as it
# is. A link to DATA's file, as earlier runs made them, is replaced by a copy; a folder that cannot
# take every copy (a full disk) takes such links.
# check_game_folder PROGRAM WHAT FOLDER BUILD DATA checks the files the game reads in FOLDER
# through the engine's own readers (BUILD/bin/r3xtool's folder check, which the front-end
# stand-in makes too), so that a file missing, damaged or not a regular file (a FIFO would hold
# the game) is named before the game starts rather than met as a loading picture that stays up or
# a black cockpit. When the folder is not whole it returns 1, each file named on standard error
# ("PROGRAM: ...") with what mends it:
# - a file of the build's demo data (FOLDER is DATA, or the file is the scripts' copy of DATA's or
#   a link to it, or neither has it): a damaged one is removed, with the copy, so that its build makes it again
#   (the build takes a file that is there for one it made) and the next run copies it, and the
#   last line says to build the demo's data again (as it does when the check names no file);
# - a file of the player's own (any other file of FOLDER, or a link), which no build changes: it
#   is named as the player's, to be mended or removed (a removed one is then copied from DATA).

# cut_programs BIN: the programs and libraries of BIN whose section headers, at the file's end,
# lie past it ("BIN/NAME is", "BIN/NAME and BIN/OTHER are"): files cut short.
cut_programs() {
  local file header offset size count names=()
  for file in "$1"/*; do
    [ -f "${file}" ] && [ "$(head -c 4 "${file}" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    header=($(od -An -t u8 -j 40 -N 8 "${file}") $(od -An -t u2 -j 58 -N 4 "${file}"))
    offset="${header[0]:-0}" size="${header[1]:-0}" count="${header[2]:-0}"
    [ $((offset + size * count)) -le "$(stat -c %s "${file}")" ] || names+=("${file}")
  done
  case "${#names[@]}" in
    0) ;;
    1) echo "${names[0]} is" ;;
    *) echo "$(printf '%s and ' "${names[@]}" | sed 's/ and $//') are" ;;
  esac
}
# game_copy FOLDER FILE: whether FILE of FOLDER is the scripts' copy, as it was copied (its size
# compared first, so that no large file of the player's is read whole).
game_copy() {
  local list="$1/.game-data" sum size
  [ -f "$1/$2" ] && [ ! -L "$1/$2" ] && [ -f "${list}" ] && [ ! -L "${list}" ] || return 1
  size="$(awk -v name="$2" '$1 == name { print $3; exit }' "${list}")"
  [ -n "${size}" ] && [ "$(stat -c %s "$1/$2")" = "${size}" ] || return 1
  sum="$(cksum < "$1/$2")"
  grep -qxF "$2 ${sum}" "${list}"
}
copy_game_data() {
  local folder="$1" data="$2" file list="" copied=() fits="yes"
  for file in "${game_files[@]}"; do
    if { [ -L "${folder}/${file}" ] && [ "$(readlink "${folder}/${file}")" = "${data}/${file}" ]; } ||
      game_copy "${folder}" "${file}"; then
      rm -f "${folder}/${file}"
    fi
    if [ ! -e "${folder}/${file}" ] && [ ! -L "${folder}/${file}" ] && [ -f "${data}/${file}" ]; then
      copied+=("${file}")
      # The file-size limit's signal is ignored, as the game ignores it: the copy fails instead.
      if [ -n "${fits}" ] && (trap '' XFSZ && cp "${data}/${file}" "${folder}/${file}") 2> /dev/null; then
        list="${list}${file} $(cksum < "${folder}/${file}")"$'\n'
      else
        fits=""
      fi
    fi
  done
  # A folder that cannot take every copy (a full disk, the file-size limit) keeps the room it had
  # for the game's own files: it takes links instead, which it can, as earlier runs made them.
  if [ -z "${fits}" ]; then
    list=""
    for file in "${copied[@]}"; do
      rm -f "${folder}/${file}"
      ln -s "${data}/${file}" "${folder}/${file}"
    done
  fi
  printf '%s' "${list}" > "${folder}/.game-data"
}
check_game_folder() {
  local program="$1" what="$2" folder="$3" build="$4" data="$5"
  local problems file path line named="" build_files="" own_files="" checked=0 cut
  problems="$("${build}/bin/r3xtool" folder "${folder}" "${arena_pack}" "${arena_world}" 2>&1)" ||
    checked=$?
  [ "${checked}" -ne 0 ] || return 0
  # A check that could not run (a program or library of the build cut short, which the system's
  # loader meets as a bus error) names no file: the build is named, not the demo's data.
  if [ "${checked}" -gt 125 ] ||
    ! awk -v path="${folder}/" 'index($0, path) == 1 && / is / { named = 1 } END { exit !named }' <<< "${problems}"; then
    [ -z "${problems}" ] || sed "s/^/${program}: /" <<< "${problems}" >&2
    cut="$(cut_programs "${build}/bin")"
    if [ -n "${cut}" ]; then
      echo "${program}: ${cut} cut short, so ${build}/bin/r3xtool cannot check ${what} ${folder} (status ${checked}): build the programs again (cmake --build ${build})" >&2
      return 1
    fi
    if [ "${checked}" -gt 125 ]; then
      echo "${program}: ${build}/bin/r3xtool cannot check ${what} ${folder} (status ${checked}): build the programs again (cmake --build ${build})" >&2
      return 1
    fi
  else
    sed "s/^/${program}: /" <<< "${problems}" >&2
  fi
  for file in "${game_files[@]}"; do
    path="${folder}/${file}"
    named=""
    while IFS= read -r line; do
      [[ "${line}" != "${path} is "* ]] || named="${line#"${path} is "}"
    done <<< "${problems}"
    [ -n "${named}" ] || continue
    if [ "${folder}" != "${data}" ] && { [ -e "${path}" ] || [ -L "${path}" ]; } &&
      ! game_copy "${folder}" "${file}" &&
      ! { [ -L "${path}" ] && [ "$(readlink "${path}")" = "${data}/${file}" ]; }; then
      echo "${program}: ${path} is the player's own, not a copy of the demo's data, so building the data does not mend it: mend it, or remove it (the demo's is then copied in its place)" >&2
      own_files="yes"
      continue
    fi
    build_files="yes"
    if [ "${named}" != missing ] && [ -e "${data}/${file}" ] && [ ! -d "${data}/${file}" ]; then
      rm -f "${data}/${file}"
      echo "${program}: ${data}/${file} is removed, so that its build makes it again" >&2
    fi
    [ "${folder}" = "${data}" ] || rm -f "${path}"
  done
  if [ -n "${own_files}" ]; then
    echo "${program}: ${what} ${folder} is not whole: the player's own files named above are to be mended or removed" >&2
  fi
  if [ -n "${build_files}" ] || [ -z "${own_files}" ]; then
    echo "${program}: ${what} ${folder} is not whole: build the demo's data again (cmake --build ${build} --target demo_arena)" >&2
  fi
  return 1
}

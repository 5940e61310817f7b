# Sourced, after scripts/lib/arena.sh's choose_arena and scripts/lib/own_file.sh.
# FOLDER/.game-data lists the copies of the demo's data that a script made in a folder that is not
# the build's demo data (the play folder): a line a copy, "NAME CRC SIZE INODE" (its cksum and its
# inode as made), "NAME copying" for a copy being made under a hidden name of its own, or "NAME -"
# once the copy is removed; a NAME's last line holds. A listed file that is that same file,
# unchanged, is the scripts' own: they remove it or copy it anew. Any other file there is the
# player's, never written, moved or removed. Lines of earlier versions ("NAME CRC SIZE") are taken
# as the list's, but make no file theirs. Lines are only ever added, each in one write, so that an
# interruption never leaves the list without the lines it had.
# own_list_check PROGRAM FOLDER: the list is absent or a regular file of the list's lines; else it
# is named (a link, a FIFO, a file of other lines) and it returns 1, before anything is written.
# copy_game_data PROGRAM FOLDER DATA copies into FOLDER, a folder of the player's, each of the files
# the game reads (game_files) that it lacks from DATA, the build's demo data, and lists each copy:
# copies rather than links, so that a file the player puts there, or a program writes there, lands
# in FOLDER and never in the build's data. A listed copy that is as it was copied stays, or is
# copied afresh when the build has made DATA's file again; one that has changed, and any other file
# there, is the player's own and stays as it is. A link to DATA's file, as earlier runs made them,
# is replaced by a copy, and the links to DATA's screen captures go too (a capture written through
# one would land in DATA), once the list is known to be the scripts'. A copy that fails (a full
# disk, the file-size limit, a folder that cannot be written) is said with its reason and what
# mends it, what it wrote removed, and it returns 1: the folder is never linked into the build's
# data. Each copy is made under a hidden name of its
# own, listed as being copied before it is made, and renamed to its file's name once listed as that
# file (the rename keeps the inode the list holds): a run cut short at any moment, killed outright
# too, leaves no copy that the list does not name, and the next run removes a copy left unfinished.
# The copy being made is `game_copying` (empty between copies), which the caller's exit trap
# removes at once.
# check_game_folder PROGRAM WHAT FOLDER BUILD DATA [PLAYS] checks the files the game reads in
# FOLDER through the engine's own readers (BUILD/bin/r3xtool's folder check, which the front-end
# stand-in makes too), so that a file missing, damaged, a pack that lacks the arena's world, or not
# a regular file (a FIFO would hold the game) is named before the game starts rather than met as a
# loading picture that stays up or a black cockpit. PLAYS, when given, is a run's own folder where
# the game plays, whose files are links to FOLDER's own or to DATA's: it is the folder checked, and
# each file is named where its link leads. When the folder is not whole it returns 1, each file
# named on standard error ("PROGRAM: ...") with what mends it:
# - a file of the build's demo data (FOLDER is DATA, or the file is the scripts' copy of DATA's or
#   a link to it, or neither has it): a damaged one is removed, with the copy, so that its build
#   makes it again (the build takes a file that is there for one it made) and the next run copies
#   it, and the last line says to build the demo's data again (as it does when the check names no
#   file);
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
own_list_check() {
  local list="$2/.game-data" kind
  kind="$(other_kind "${list}")"
  # A file of other names too (a hard link) is another's file, which an added line would write.
  if [ -z "${kind}" ] && [ -f "${list}" ] && [[ "$(stat -c %h -- "${list}")" -gt 1 ]]; then
    kind="a file of other names too (a hard link)"
  elif [ -z "${kind}" ] && [ -f "${list}" ] && grep -qvE '^[^ /]+ ([0-9]+ [0-9]+( [0-9]+)?|copying|-)$' "${list}"; then
    kind="a file of other lines"
  fi
  [ -n "${kind}" ] || return 0
  echo "$1: ${list} is ${kind}, not the scripts' list of the files they wrote there: it is not theirs to write, so this run stops and leaves the folder as it is: move it away, or play from another build folder (play.sh BUILD), whose play folder it is then" >&2
  return 1
}
# The list's last line of NAME, empty when it has none.
own_entry() {
  [ -f "$1/.game-data" ] || return 0
  awk -v name="$2" '$1 == name { line = $0 } END { if (line != "") print line }' "$1/.game-data"
}
# game_copy FOLDER FILE: whether FILE is the scripts' copy, the same file as it was copied: its inode
# first, then its size, so that no file of the player's is read whole.
game_copy() {
  local entry listed now sum
  entry="$(own_entry "$1" "$2")"
  [ -f "$1/$2" ] && [ ! -L "$1/$2" ] && [[ "${entry}" =~ \ ([0-9]+)\ ([0-9]+)\ ([0-9]+)$ ]] ||
    return 1
  listed="${BASH_REMATCH[2]} ${BASH_REMATCH[3]}"
  now="$(stat -c '%s %i' "$1/$2")"
  [ "${now}" = "${listed}" ] || return 1
  sum="$(cksum < "$1/$2")"
  [ "${entry}" = "$2 ${sum} ${listed#* }" ]
}
# copy_current FOLDER FILE DATA: whether FILE is the scripts' copy, as it was copied, of DATA's file
# as it is now.
copy_current() {
  local entry sum
  [ -f "$3/$2" ] && game_copy "$1" "$2" || return 1
  # The copy's inode is the list's, which game_copy has checked: the sums are left to compare.
  entry="$(own_entry "$1" "$2")"
  sum="$(cksum < "$3/$2")"
  [ "${entry% *}" = "$2 ${sum}" ]
}
# set_own FOLDER NAME [LINE]: LINE (none: "NAME -") added to the list in one write, never through a
# link nor into a FIFO (dd's nofollow and nonblock make either fail). One that cannot be written
# prints the system's reason and returns 1.
set_own() {
  local why
  why="$(dd of="$1/.game-data" oflag=append,nofollow,nonblock conv=notrunc status=none 2>&1 <<< "${3:-$2 -}")" ||
    { echo "${why##*: }"; return 1; }
}
# remove_unfinished FOLDER: the copies that an earlier run left unfinished (killed while it copied)
# removed, each a regular file at its own hidden name, and listed as removed (a line that cannot be
# written leaves it listed as being copied, for the next run).
remove_unfinished() {
  local unfinished name
  [ -f "$1/.game-data" ] || return 0
  unfinished="$(awk '{ last[$1] = $2 } END { for (name in last) if (last[name] == "copying") print name }' "$1/.game-data")"
  for name in ${unfinished}; do
    [ -L "$1/${name}" ] || [ ! -f "$1/${name}" ] || waited rm -f -- "$1/${name}"
    set_own "$1" "${name}" > /dev/null || true
  done
}
# copy_listed FOLDER DATA FILE: DATA's FILE copied into FOLDER under a hidden name of its own,
# listed as being copied first, then renamed to FILE once listed as FILE. One that fails sets `why`
# to the system's reason, what it made removed. It runs in the script's own shell, whose exit trap
# then sees `game_copying`.
copy_listed() {
  local copying sum inode
  why=""
  copying="$(mktemp -u "$1/.$3.XXXXXXXX")"
  game_copying="${copying}"
  # Each step says its reason when it fails, and nothing else: the next runs while none has.
  why="$(set_own "$1" "${copying##*/}" "${copying##*/} copying")" || true
  [ -n "${why}" ] || why="$(copy_new "$2/$3" "${copying}")" || true
  if [ -z "${why}" ]; then
    sum="$(cksum < "${copying}")"
    inode="$(stat -c %i "${copying}")"
    why="$(set_own "$1" "$3" "$3 ${sum} ${inode}")" || true
  fi
  # A file put at the name meanwhile is another's: mv -n leaves it, and the copy goes.
  [ -n "${why}" ] || waited quiet mv -n -T -- "${copying}" "$1/$3" || true
  [ ! -e "${copying}" ] || waited rm -f -- "${copying}"
  game_copying=""
  set_own "$1" "${copying##*/}" > /dev/null || true
}
game_copying=""
copy_game_data() {
  local program="$1" folder="$2" data="$3" file why cause mend
  own_list_check "${program}" "${folder}" && remove_unfinished "${folder}" || return 1
  # The links that earlier runs made, each named as the file of DATA it leads to.
  for file in "${folder}"/*; do
    if [ -L "${file}" ] && [ "$(readlink "${file}")" = "${data}/${file##*/}" ]; then
      waited rm -f -- "${file}"
    fi
  done
  for file in "${game_files[@]}"; do
    # A copy as it was copied of DATA's file as it is now stays.
    if copy_current "${folder}" "${file}" "${data}"; then
      continue
    fi
    why=""
    if game_copy "${folder}" "${file}"; then
      waited rm -f -- "${folder}/${file}"
      why="$(set_own "${folder}" "${file}")" || true
    fi
    if [ -z "${why}" ] && [ ! -e "${folder}/${file}" ] && [ ! -L "${folder}/${file}" ] && [ -f "${data}/${file}" ]; then
      copy_listed "${folder}" "${data}" "${file}"
    fi
    if [ -n "${why}" ]; then
      refusal "${why}" "${folder}"
      echo "${program}: the demo's ${file} cannot be copied into ${folder} (${why}${cause:+: ${cause}}): the folder is never linked to the build's data instead, so the run stops: ${mend}, or play from another build folder (play.sh BUILD), whose play folder it is then" >&2
      return 1
    fi
  done
}
check_game_folder() {
  local program="$1" what="$2" folder="$3" build="$4" data="$5" plays="${6:-$3}"
  local problems file path line named="" build_files="" own_files="" checked=0 cut
  problems="$("${build}/bin/r3xtool" folder "${plays}" "${arena_pack}" "${arena_world}" 2>&1)" ||
    checked=$?
  [ "${checked}" -ne 0 ] || return 0
  # A check that could not run (a program or library of the build cut short, which the system's
  # loader meets as a bus error) names no file: the build is named, not the demo's data.
  local named_file="yes"
  awk -v path="${plays}/" 'index($0, path) == 1 && / (is|holds no world) / { named = 1 } END { exit !named }' <<< "${problems}" ||
    named_file=""
  # Each file named where the game's link leads.
  if [ "${plays}" != "${folder}" ]; then
    for file in "${game_files[@]}"; do
      [ ! -L "${plays}/${file}" ] || problems="${problems//"${plays}/${file} "/"$(readlink "${plays}/${file}") "}"
    done
  fi
  [ -z "${problems}" ] || sed "s/^/${program}: /" <<< "${problems}" >&2
  if [ "${checked}" -gt 125 ] || [ -z "${named_file}" ]; then
    cut="$(cut_programs "${build}/bin")"
    if [ -n "${cut}" ]; then
      echo "${program}: ${cut} cut short, so ${build}/bin/r3xtool cannot check ${what} ${folder} (status ${checked}): build the programs again (cmake --build ${build})" >&2
      return 1
    fi
    if [ "${checked}" -gt 125 ]; then
      echo "${program}: ${build}/bin/r3xtool cannot check ${what} ${folder} (status ${checked}): build the programs again (cmake --build ${build})" >&2
      return 1
    fi
  fi
  for file in "${game_files[@]}"; do
    path="${folder}/${file}"
    [ ! -L "${plays}/${file}" ] || [ "${plays}" = "${folder}" ] || path="$(readlink "${plays}/${file}")"
    named=""
    while IFS= read -r line; do
      [[ "${line}" != "${path} is "* ]] || named="${line#"${path} is "}"
      [[ "${line}" != "${path} holds no world "* ]] || named="${line#"${path} "}"
    done <<< "${problems}"
    [ -n "${named}" ] || continue
    if [ "${folder}" != "${data}" ] && [ "${path}" != "${data}/${file}" ] &&
      { [ -e "${path}" ] || [ -L "${path}" ]; } && ! game_copy "${folder}" "${file}" &&
      ! { [ -L "${path}" ] && [ "$(readlink "${path}")" = "${data}/${file}" ]; }; then
      echo "${program}: ${path} is the player's own, not a copy of the demo's data, so building the data does not mend it: mend it, or remove it (the demo's is then copied in its place)" >&2
      own_files="yes"
      continue
    fi
    build_files="yes"
    if [ "${named}" != missing ] && [ -e "${data}/${file}" ] && [ ! -d "${data}/${file}" ]; then
      waited rm -f -- "${data}/${file}"
      echo "${program}: ${data}/${file} is removed, so that its build makes it again" >&2
    fi
    [ "${folder}" = "${data}" ] || [ "${path}" = "${data}/${file}" ] || waited rm -f -- "${path}"
  done
  if [ -n "${own_files}" ]; then
    echo "${program}: ${what} ${folder} is not whole: the player's own files named above are to be mended or removed" >&2
  fi
  if [ -n "${build_files}" ] || [ -z "${own_files}" ]; then
    echo "${program}: ${what} ${folder} is not whole: build the demo's data again (cmake --build ${build} --target demo_arena)" >&2
  fi
  return 1
}

# Sourced: the scripts' own files are made new, never written through a link nor into a FIFO.
# other_kind PATH prints what PATH is when it is neither absent nor a regular file ("a link",
# "a FIFO", "a folder", "a socket", "a device"), so that a script names it rather than writing
# through it or waiting on it for ever; nothing for a regular file or no file.
other_kind() {
  if [ -L "$1" ]; then
    echo "a link"
  elif [ -p "$1" ]; then
    echo "a FIFO"
  elif [ -d "$1" ]; then
    echo "a folder"
  elif [ -S "$1" ]; then
    echo "a socket"
  elif [ -e "$1" ] && [ ! -f "$1" ]; then
    echo "a device"
  fi
}
# make_new PATH: PATH, a regular file of the script's own or none, made anew and empty: removed,
# then created only where nothing is (a link or a FIFO put there meanwhile makes it fail).
# Returns non-zero, with the shell's reason on standard error, when it cannot be made. The removal
# is waited (scripts/lib/stop_process.sh) and the creation made by the shell itself (noclobber
# local to the function): a TERM or HUP sent to the script's group ends no foreground command here,
# of which bash would say "Terminated" or "Hangup" beside the script's own line.
make_new() {
  local -
  waited rm -f -- "$1" && set -C && : > "$1"
}
# copy_new FROM TO: FROM copied to TO, where nothing is (cp makes its copy new there), the
# file-size limit's signal ignored as the game ignores it, so that a copy too large fails as one on
# a full disk does. A copy that fails is removed (a name another put there meanwhile stays), and
# it prints the system's reason and returns non-zero.
copy_new() {
  local why
  if ! why="$( (trap '' XFSZ && cp -- "$1" "$2") 2>&1)"; then
    [[ "${why}" == *"cannot create"* ]] || rm -f -- "$2"
    echo "${why##*: }"
    return 1
  fi
}
# move_new FROM FOLDER NAME: FROM, a file of the script's own, moved into FOLDER at NAME, or at the
# next free name when NAME is taken (a capture "zqNNNNNN.bmp" at the next free number, any other
# NAME with a number before its last suffix: "server.1.log", "server.2.log", ...): `mv -n` never
# replaces what stands at a name, so a file of the player's is never taken for the script's.
# Prints where FROM is then; when it could not be moved (it stays where it was), prints the
# system's reason and returns 1. The file-size limit's signal is ignored, as copy_new does, and a
# copy that a move across file systems could not finish (a full disk) is removed.
move_new() {
  local from="$1" folder="$2" name="$3" target="$3" try=0 why="no free name"
  while [ "${try}" -le 999999 ]; do
    if [ ! -e "${folder}/${target}" ] && [ ! -L "${folder}/${target}" ]; then
      why="$( (trap '' XFSZ && mv -n -T -- "${from}" "${folder}/${target}") 2>&1)" || true
      if [ ! -e "${from}" ] && [ ! -L "${from}" ]; then
        echo "${folder}/${target}"
        return 0
      fi
      # A name taken meanwhile stops mv (silently, or "not replacing", "File exists"): the next
      # name is tried. A move that failed otherwise is not for another name to mend, and what mv
      # made of it goes (a name mv could not create or move to is another's).
      if [ -n "${why}" ] && [[ "${why}" != *"not replacing"* && "${why}" != *"File exists" ]]; then
        [[ "${why}" == *"cannot create"* || "${why}" == *"cannot move"* ]] || rm -f -- "${folder}/${target}"
        why="${why##*: }"
        break
      fi
      why="no free name"
    fi
    if [[ "${name}" =~ ^zq[0-9]{6}\.bmp$ ]]; then
      printf -v target 'zq%06d.bmp' "${try}"
    elif [[ "${name}" == ?*.* ]]; then
      target="${name%.*}.$((try + 1)).${name##*.}"
    else
      target="${name}.$((try + 1))"
    fi
    try=$((try + 1))
  done
  echo "${why}"
  return 1
}
# refusal WHY FOLDER: what the system's reason WHY for a file or folder that FOLDER did not take
# means, in `cause` (none when WHY says it all), and what mends it, in `mend`: a folder that cannot
# be written (its permissions, an attribute, its file system), a folder removed meanwhile, else no
# room there.
refusal() {
  local user
  cause=""
  mend="make room there (a full disk, the file-size limit of ulimit -f)"
  case "$1" in
    "Permission denied")
      user="$(id -un)"
      cause="the user ${user} lacks the permission to write there"
      mend="give the user ${user} that permission (chmod, chown)"
      ;;
    "Operation not permitted")
      cause="the folder is immutable or append-only, which lsattr -d shows"
      mend="chattr -i -a $2 (as root)"
      ;;
    "Read-only file system")
      cause="its file system is mounted read-only"
      mend="mount it read-write"
      ;;
    "No such file or directory")
      # The folder was there when the run started writing in it.
      if [ ! -d "$2" ]; then
        cause="the folder is no longer there: it was removed while this run wrote in it"
        mend="leave the folder in place while a run writes there"
      fi
      ;;
  esac
}
# make_folder PROGRAM WHAT FOLDER ADVICE: FOLDER made, with the folders it lies in, where it is not
# there. One that cannot be made is said, "PROGRAM: WHAT FOLDER cannot be made" with the cause (a
# file that stands at its name or a folder's, or the folder that refused it, with the system's
# reason) and what mends it, then ADVICE, and it returns 1.
make_folder() {
  local why up kind cause mend
  why="$(mkdir -p -- "$3" 2>&1)" && return 0
  up="$3"
  while [ ! -e "${up}" ] && [ ! -L "${up}" ]; do
    up="$(dirname -- "${up}")"
  done
  if [ ! -d "${up}" ]; then
    kind="$(other_kind "${up}")"
    echo "$1: $2 $3 cannot be made (${up} is ${kind:-a file}, not a folder): move it away, $4" >&2
  else
    refusal "${why##*: }" "${up}"
    echo "$1: $2 $3 cannot be made in ${up} (${why##*: }${cause:+: ${cause}}): ${mend}, $4" >&2
  fi
  return 1
}
# remove_all_but FOLDER NAME...: every file of FOLDER, a folder of the script's own, removed but
# those that NAME... (find's -name patterns: "window-*.png") match, which the script keeps there;
# FOLDER removed when it is then empty.
remove_all_but() {
  local folder="$1" name keep=()
  shift
  for name in "$@"; do
    keep+=(! -name "${name}")
  done
  find "${folder}" -mindepth 1 -maxdepth 1 "${keep[@]}" -exec rm -rf -- {} + || true
  rmdir -- "${folder}" 2> /dev/null || true
}
# new_folder PROGRAM NAME [PARENT PREFIX]: a folder of the script's own made new in PARENT (TMPDIR,
# or /tmp), PREFIX ("tmp.") and ten random characters, its path in the variable NAME. The name is
# chosen in the script's own shell and set before the folder is made, and an exit trap that removes
# it is armed first, which the script's own exit trap, armed after, replaces: an interruption at any
# moment leaves no folder of the script's behind. One that cannot be made is said ("PROGRAM: ...",
# with the system's reason), NAME empty, and it returns 1.
new_folder() {
  local -n made="$2"
  local parent="${3:-${TMPDIR:-/tmp}}" chars=abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789
  local name why try i mend="give TMPDIR a folder that can be written, or none"
  [ -z "${3:-}" ] || mend="make room there, or give another folder"
  trap "[ -z \"\${$2:-}\" ] || rm -rf -- \"\${$2}\"" EXIT
  for ((try = 0; try < 100; try++)); do
    name="${4:-tmp.}"
    for ((i = 0; i < 10; i++)); do
      name+="${chars:RANDOM % 62:1}"
    done
    # A name taken is another's: it is never set, and so never removed.
    [ ! -e "${parent%/}/${name}" ] && [ ! -L "${parent%/}/${name}" ] || continue
    made="${parent%/}/${name}"
    why="$(mkdir -m 700 -- "${made}" 2>&1)" && return 0
    made=""
    [[ "${why}" == *"File exists" ]] || break
  done
  echo "$1: no folder of the script's own can be made in ${parent} (${why##*: }): ${mend}" >&2
  return 1
}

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
# Returns non-zero, with the shell's reason on standard error, when it cannot be made.
make_new() {
  rm -f "$1" && (set -C && : > "$1")
}
# copy_new FROM TO: FROM copied to TO, where nothing is (cp makes its copy new there), the
# file-size limit's signal ignored as the game ignores it, so that a copy too large fails as one on
# a full disk does. A copy that fails is removed (a name another put there meanwhile stays), and
# it prints the system's reason and returns non-zero.
copy_new() {
  local why
  if ! why="$( (trap '' XFSZ && cp "$1" "$2") 2>&1)"; then
    [[ "${why}" == *"cannot create"* ]] || rm -f "$2"
    echo "${why##*: }"
    return 1
  fi
}

# Sourced: hold_folder PROGRAM FOLDER WHAT STATUS holds FOLDER for the calling script, one run a
# folder: two at once would remove, link and judge each other's files, or start each other's
# servers. The lock is the folder's own (nothing is written for it), and the programs the script
# starts inherit it, so that it is held until the script and they have ended. A folder that
# another run holds ends the caller with STATUS and "PROGRAM: another WHAT is using FOLDER: this
# one stops and leaves it as it is" on standard error, before anything there is touched.
hold_folder() {
  exec {folder_lock}< "$2"
  if ! flock -n "${folder_lock}"; then
    echo "$1: another $3 is using $2: this one stops and leaves it as it is" >&2
    exit "$4"
  fi
}

# Sourced: hold_folder PROGRAM FOLDER WHAT STATUS holds FOLDER for the calling script, one run a
# folder: two at once would remove, link and judge each other's files, or start each other's
# servers. The lock is the folder's own (nothing is written for it), and the programs the script
# starts inherit it, so that it is held until the script and they have ended. A folder that
# another run holds ends the caller with STATUS and "PROGRAM: another WHAT is using FOLDER: this
# one stops and leaves it as it is" on standard error, before anything there is touched; when the
# holder is another of the scripts, the line names what it does ("a game played by hand
# (scripts/play.sh, process N) is using FOLDER ..."), and when it is what a run that has ended
# left playing, it says so and what to do. The caller has checked that flock is on the PATH
# (scripts/lib/build_folder.sh's need_tools), and sourced scripts/lib/stop_process.sh: flock is
# waited, and takes the lock for the open folder that the caller keeps.
hold_folder() {
  exec {folder_lock}< "$2"
  if ! waited flock -n "${folder_lock}"; then
    exec {folder_lock}<&-
    echo "$1: $(folder_holder "$2" "another $3" "$1")" >&2
    exit "$4"
  fi
}
# free_folder PROGRAM FOLDER WHAT STATUS: hold_folder's check alone, for a script whose child holds
# FOLDER as it runs (the window's check, whose play.sh plays in the play folder): a FOLDER that
# another run holds ends the caller so, before it has started anything; the caller then holds it
# not, for its child to take.
free_folder() {
  hold_folder "$@"
  exec {folder_lock}<&-
}
# folder_holder FOLDER OTHERWISE PROGRAM: "WHO is using FOLDER: this one stops and leaves it as it
# is", WHO what holds FOLDER open for PROGRAM, the script that asks: one of the scripts (the first
# process that has it open and runs one), else OTHERWISE. The game and the test server of a run
# killed outright, which inherited its lock, play on until their match ends: when they alone hold
# it, WHO names them as that run's ("the programs of a run that has ended (gamehost,
# process N; testserver, process M)"), and the line ends with the advice to wait for them or stop
# them; so too for the soak, a run of the demo in its FOLDER/demo that no soak started (its soak
# killed outright). The caller holds it no more.
folder_holder() {
  local link pid script program programs="" pids="" parent
  # The folder's name as find's pattern takes it: its pattern characters ("[", "*", "?") stand
  # for themselves.
  for link in $(find /proc/[0-9]*/fd -maxdepth 1 -lname "$(sed 's/[][*?\\]/\\&/g' <<< "$1")" 2> /dev/null); do
    pid="${link#/proc/}"
    pid="${pid%%/*}"
    # This script, which may have inherited the folder from its caller, is not the holder.
    [ "${pid}" != "$$" ] && [ "${pid}" != "${BASHPID}" ] || continue
    script="$(script_of "${pid}")"
    parent=""
    [ -z "${script}" ] || ! stat_fields "/proc/${pid}/stat" || parent="${stat_fields[1]}"
    # The window's check plays by its own play.sh: the check is named.
    if [ "${script}" = scripts/play.sh ] && [ "$(script_of "${parent:-0}")" = scripts/check-window.sh ]; then
      pid="${parent}"
      script=scripts/check-window.sh
    fi
    case "${script}" in
      scripts/play.sh) holder_line "a game played by hand (${script}, process ${pid})" "$1" && return ;;
      scripts/run-demo.sh)
        if [ "$3" = soak ] && [ "$(tr '\0' '\n' 2> /dev/null < "/proc/${pid}/cmdline" | tail -n 1)" = "$1/demo" ] &&
          [ "$(script_of "${parent:-0}")" != scripts/soak.sh ]; then
          holder_line "a run of the demo left by a soak that has ended (${script}, process ${pid})" "$1" \
            ": wait for its end (it ends with its match), or stop it: kill ${pid}"
        else
          holder_line "a run of the demo (${script}, process ${pid})" "$1"
        fi
        return
        ;;
      scripts/soak.sh) holder_line "a soak (${script}, process ${pid})" "$1" && return ;;
      scripts/check-window.sh) holder_line "the window's check (${script}, process ${pid})" "$1" && return ;;
    esac
    program="$(cat "/proc/${pid}/comm" 2> /dev/null || true)"
    case "${program}" in
      gamehost | testserver)
        programs="${programs:+${programs}; }${program}, process ${pid}"
        pids="${pids:+${pids} }${pid}"
        ;;
    esac
  done
  if [ -n "${programs}" ]; then
    holder_line "the programs of a run that has ended (${programs})" "$1" \
      ": wait for their end (they end with their match), or stop them: kill ${pids}" are
  else
    holder_line "$2" "$1"
  fi
}
# script_of PID: the script of this project that the process PID runs ("scripts/NAME.sh"), if any.
script_of() {
  tr '\0' '\n' 2> /dev/null < "/proc/$1/cmdline" | grep -o 'scripts/[a-z-]*\.sh$' | head -n 1
}
# holder_line WHO FOLDER [ADVICE [VERB]]: "WHO VERB using FOLDER: this one stops and leaves it as it
# is" and ADVICE, VERB "is" unless given ("are").
holder_line() {
  echo "$1 ${4:-is} using $2: this one stops and leaves it as it is${3:-}"
}

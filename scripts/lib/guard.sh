# Sourced after scripts/lib/stop_process.sh: the guard of a script that starts programs in
# sessions of their own (a display, play.sh, the game and its test server), which a KILL of the
# script (or the out-of-memory killer's) would leave running, with the script's folder in TMPDIR.
# start_guard FOLDER CLEANUP starts a process of the script's own that waits for the script to end
# and then, unless the script has ended it (end_guard, which the script's own end calls first),
# runs CLEANUP, a function of the script's, as the script's exit trap would have: with the values
# that the script noted in FOLDER/guard (guard_note NAME VALUE) as they were when the script
# ended. FOLDER is the script's own folder, made new, which CLEANUP removes. The guard stands in a
# process group of its own, which a KILL of the script's group (a closed terminal's) does not
# reach, and ignores INT, TERM and HUP, which the script itself takes. It is no job of the script's
# (disowned), so that bash says nothing of its end: end_guard's KILL, or one from elsewhere.
start_guard() {
  local script=$$
  guard_folder="$1"
  set -m
  (
    trap '' INT TERM HUP
    set +e
    while ! process_ended "${script}"; do
      sleep 0.5
    done
    [ ! -f "${guard_folder}/guard" ] || source "${guard_folder}/guard"
    "$2"
  ) < /dev/null &
  guard_pid=$!
  disown "${guard_pid}"
  set +m
}
# guard_note NAME VALUE: NAME set to VALUE for the guard's CLEANUP.
guard_note() {
  printf '%s=%q\n' "$1" "$2" >> "${guard_folder}/guard"
}
# end_guard: the guard ended, by the script's own end, which does the cleanup itself.
end_guard() {
  [ -n "${guard_pid:-}" ] || return 0
  kill -KILL "${guard_pid}" 2> /dev/null || true
  wait_process_end "${guard_pid}" 10
  guard_pid=""
}

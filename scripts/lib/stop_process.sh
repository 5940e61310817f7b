# Sourced: stop_process PID NAME WHO [SECONDS] ends a process the sourcing script started, if it
# still runs, and reaps it. One that has not ended SECONDS (10 by default) after its TERM (stopped,
# or hung) is killed, and WHO says so on standard error; the seconds are the clock's, not a count
# of naps, which a busy machine stretches. A script that stops programs of its own at its TERM,
# each given its 10 s, is given more: its own stops bound its end, and a busy machine stretches
# them. `stop_process_killed` is then "yes", else empty. An empty PID is nothing to stop.

# stat_fields FILE: the fields of a process's or a thread's stat FILE (/proc/PID/stat,
# /proc/PID/task/TID/stat) after its command's name, which may hold spaces and parentheses, in the
# array `stat_fields` from its state on: [0] the state, [1] the parent's process id, [11] and [12]
# the user and the system time in clock ticks. Read without a new process, so that a wait on it
# takes as long on a busy machine; status 1 when it is gone.
stat_fields() {
  local stat
  { read -r stat < "$1"; } 2> /dev/null || return 1
  IFS=' ' read -r -a stat_fields <<< "${stat##*) }"
}
# Whether a process the script started has ended: gone, or a zombie until it is waited for.
process_ended() {
  stat_fields "/proc/$1/stat" || return 0
  [ "${stat_fields[0]}" = Z ]
}
# wait_process_end PID SECONDS: waits until the process has ended or SECONDS of the clock have
# passed, its naps waited (below), which a signal to the script's process group ends unsaid.
wait_process_end() {
  local until=$((SECONDS + $2))
  while ! process_ended "$1" && [ "${SECONDS}" -lt "${until}" ]; do
    waited sleep 0.1
  done
}
stop_process() {
  stop_process_killed=""
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait_process_end "$1" "${4:-10}"
    if process_ended "$1"; then
      wait "$1" 2>/dev/null || true
    else
      stop_process_killed="yes"
      echo "$3: $2 had not ended ${4:-10} s after its TERM (stopped or hung): it is killed" >&2
      # Killed and waited for with bash's own word silenced: of a job that a KILL ended and bash
      # reaped before its wait, bash says "line N: PID Killed ..." at the next command, the wait too.
      { kill -KILL "$1"; wait "$1"; } 2>/dev/null || true
    fi
  fi
}
# stop_jobs: ends the background jobs of the sourcing script, each a session and process group of
# its own once it runs (`exec setsid COMMAND`), with every process they started (their TERM; a group
# with a process left 10 s later is killed), and waits for them, so that none writes into a folder
# the script is about to remove. A job that has not yet made its session is ended itself. The jobs
# run without job control, of which bash would say "[2]+  Terminated ..." of a job that an
# interruption sent to the script's process group ended as it started (still in that group).
stop_jobs() {
  local groups group until=$((SECONDS + 10))
  groups="$(jobs -p)"
  for group in ${groups}; do
    kill -TERM -- "-${group}" 2> /dev/null || kill -TERM "${group}" 2> /dev/null || true
  done
  wait || true
  for group in ${groups}; do
    while kill -0 -- "-${group}" 2> /dev/null && [ "${SECONDS}" -lt "${until}" ]; do
      sleep 0.1
    done
    kill -KILL -- "-${group}" 2> /dev/null || true
  done
}
# waited COMMAND...: COMMAND (a program or a function of the script's) run as a background job and
# waited for, with the script's standard input. A signal that the script traps (INT, TERM, HUP) ends
# the wait at once, and a COMMAND that the signal ended with the script's process group passes
# unsaid: of a foreground command so ended bash says "Terminated" or "Hangup" before the script's
# own line. The scripts run so what they wait on (naps, a tool that waits for the game), and the
# commands of their set-up. The trap runs inside the wait, with any redirection of the call in
# force: a COMMAND's errors are discarded by `waited quiet COMMAND...`, never by a redirection of
# waited's, into which the script's own line would go.
# A COMMAND that the signal ended before bash took the signal itself returns its status only once
# the trap has had its turn (which ends the script): `set -e` would end the script at that status
# first, its trap never run and no line said. The command is `waited_pid`, for waited_end.
waited() {
  local status=0
  waited_before="${!:-none}"
  "$@" 0<&0 &
  waited_pid=$!
  wait "${waited_pid}" || status=$?
  waited_before=""
  return "${status}"
}
# waited_end: the command that `waited` waited for when the trap ended the wait, which may run on
# (a background command takes no INT), waited for up to 10 s, so that the clean-up that follows
# sees what it made (a link in a folder about to be removed). A trap that came once the command
# had started but before `waited_pid` was set finds it as `$!`, which then differs from the job
# before it (`waited_before`, set while `waited` runs). Only a child of the script's is waited
# for: a guard's clean-up, once the script has ended, waits for none.
waited_end() {
  local pid="${waited_pid:-}"
  [ -z "${waited_before:-}" ] || [ "${!:-none}" = "${waited_before}" ] || pid="$!"
  [ -n "${pid}" ] && stat_fields "/proc/${pid}/stat" || return 0
  [ "${stat_fields[1]}" != "$$" ] || wait_process_end "${pid}" 10
}
# keep_stderr: the script's standard error kept (in `script_stderr`, closed to the programs it
# starts) for `stderr_back`, which a trap runs first. A script waits for its game with bash's own
# word silenced (`2> /dev/null`): of a job that a KILL ended (the game killed outright) bash says
# "line N: PID Killed ..." at the command that follows its end, which the script says in its own
# words. A trap runs inside the command it interrupted, that redirection in force.
keep_stderr() {
  exec {script_stderr}>&2
}
stderr_back() {
  [ -z "${script_stderr:-}" ] || exec 2>&"${script_stderr}"
}
# how_ended STATUS: how a process that ended with STATUS ended: "killed by signal NAME (status
# STATUS)" over 128, as bash gives one that a signal ended, else "exited with status STATUS".
how_ended() {
  if [ "$1" -gt 128 ]; then
    echo "killed by signal $(kill -l $(($1 - 128))) (status $1)"
  else
    echo "exited with status $1"
  fi
}
# quiet COMMAND...: COMMAND with its standard error discarded.
quiet() {
  "$@" 2> /dev/null
}

# Sourced by the end-to-end scripts that run a script as a terminal does: `start_session`,
# `wait_in_session`, `wait_for_file`, `interrupt_session` (Ctrl-C), `kill_session` (KILL) and
# `end_session`, which the sourcing script's exit trap calls; `stand_in_held` and `start_held` hold
# a script at a stand-in program, so that a signal lands at a known place. They use the sourcing script's
# `folder`, `fail` and `output`.

# Runs the command line in the background as a terminal runs one: in a session and a process
# group of its own, with Ctrl-C not ignored (job control on), its output in `folder`/session.out;
# `session` is its process id, which the session's leader writes before it becomes the command
# line, so that it is known even when the command line has ended before the test looks.
start_session() {
  set -m
  rm -f "${folder}/session.pid"
  setsid -w sh -c 'echo "$$" > "$0" && exec "$@"' "${folder}/session.pid" "$@" \
    > "${folder}/session.out" 2>&1 &
  session_waiter=$!
  session=""
  for _ in $(seq 1 3000); do
    [ ! -s "${folder}/session.pid" ] || read -r session < "${folder}/session.pid"
    [ -z "${session}" ] || return 0
    sleep 0.1
  done
  fail "the session did not start"
}
# Waits up to $1 seconds (counted in naps, which a busy machine stretches) for a process named
# $2 in the session, and no longer once the session has ended: its output is then shown at once.
wait_in_session() {
  wait_for_process "$1" "$2" -s "${session}" -x "$2"
}
# wait_for_process SECONDS WHAT PGREP_SELECTION...: as wait_in_session, for the process that pgrep
# selects so, which may stand in a session of its own that the session's script started.
wait_for_process() {
  local seconds="$1" what="$2"
  shift 2
  for _ in $(seq 1 $((seconds * 10))); do
    pgrep "$@" > /dev/null && return 0
    if ! pgrep -s "${session}" > /dev/null; then
      output="$(cat "${folder}/session.out")"
      fail "the session ended with no ${what}"
    fi
    sleep 0.1
  done
  output="$(cat "${folder}/session.out")"
  fail "no ${what} in the session within ${seconds} s"
}
# wait_for_file FILE: waits until FILE is there or the session has ended (6000 naps: a hang guard
# only); the caller judges which.
wait_for_file() {
  for _ in $(seq 1 6000); do
    [ ! -e "$1" ] && pgrep -s "${session}" > /dev/null || return 0
    sleep 0.1
  done
}
# Ctrl-C, as a terminal sends it to its foreground process group. Every process of the session
# must end; the caller judges by the exit status and the lines that the Ctrl-C ended the run (a run
# that ended by itself says neither), so the wait for them (600 s, counted in naps) is a hang guard
# only. The command line's output is then in `output` and its exit status in `status`.
interrupt_session() {
  kill -INT -- "-${session}"
  wait_session_end "Ctrl-C"
}
# KILL to the session's script alone, as the out-of-memory killer sends it; then as
# interrupt_session.
kill_session() {
  kill -KILL "${session}"
  wait_session_end "its KILL"
}
# wait_session_end WHAT: waits for every process of the session to end, WHAT having ended it.
wait_session_end() {
  for _ in $(seq 1 6000); do
    pgrep -s "${session}" > /dev/null || break
    sleep 0.1
  done
  local left
  left="$(ps -o pid=,args= -s "${session}")"
  end_session
  output="$(cat "${folder}/session.out")"
  [ -z "${left}" ] || fail "still running 600 s after $1: ${left}"
}
# Ends what is left of the session and takes its exit status into `status`.
end_session() {
  if [ -n "${session:-}" ]; then
    local pids
    pids="$(pgrep -s "${session}")"
    [ -z "${pids}" ] || kill -KILL ${pids} 2>/dev/null
    wait "${session_waiter}"
    status=$?
    session=""
  fi
}
# stand_in_held FOLDER PROGRAM PATTERN: FOLDER/PROGRAM, a stand-in of PROGRAM that, called with
# arguments that match the case PATTERN, takes no signal, says it holds the script (FOLDER/held) and
# waits for FOLDER/go before it runs PROGRAM itself, as it does at once for any other arguments.
stand_in_held() {
  printf '%s\n' '#!/bin/sh' "case \"\$*\" in $3)" \
    "  trap '' INT TERM HUP; : > '$1/held'" \
    "  while [ ! -e '$1/go' ]; do sleep 0.1; done;; esac" \
    "PATH=\"\${PATH#*:}\" exec $2 \"\$@\"" > "$1/$2"
  chmod +x "$1/$2"
}
# start_held FOLDER FAILURE COMMAND...: COMMAND started in a session of its own, the stand-ins of
# FOLDER first on its PATH, until one of them holds it (FOLDER/held); a COMMAND that ends before
# fails the test with FAILURE.
start_held() {
  local stand_ins="$1" failure="$2"
  shift 2
  start_session env PATH="${stand_ins}:${PATH}" "$@"
  wait_for_file "${stand_ins}/held"
  if [ ! -e "${stand_ins}/held" ]; then
    wait_session_end "its set-up"
    fail "${failure}"
  fi
}

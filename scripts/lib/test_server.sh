# Sourced: start_test_server BIN SCRIPT [CLIENTS] starts the loopback test server of the build's
# BIN folder with SCRIPT for CLIENTS clients one after another (1 when not given), its output in
# server.log of the working folder (made anew: the caller's own there), and sets server_pid and port (the TCP port its first line
# gives). A long script takes a while to load on a busy machine: it waits for as long as the
# server runs, up to a minute (TEST_SERVER_WAIT seconds, which the caller has checked with
# check_test_server_wait), and says so after the first seconds. It returns 1, with the server's
# output on standard error, when the server ends or the minute passes before it listens.
# Its own folder taken from its path (the callers source it by one), not from a command
# substitution: a signal that ends one in the arguments of `source` leaves it a file that is not
# there, and bash then ends at the signal with its trap never run.
source "${BASH_SOURCE[0]%/*}/own_file.sh"
source "${BASH_SOURCE[0]%/*}/stop_process.sh"
# check_test_server_wait PROGRAM: a TEST_SERVER_WAIT set to anything but a number of seconds from 1
# to 99999 is said ("PROGRAM: TEST_SERVER_WAIT is ...") and ends the caller with status 2, before
# anything is made; set empty, it is the minute.
check_test_server_wait() {
  if ! [[ "${TEST_SERVER_WAIT:-60}" =~ ^[1-9][0-9]{0,4}$ ]]; then
    echo "$1: TEST_SERVER_WAIT is a number of seconds from 1 to 99999, not \"${TEST_SERVER_WAIT}\"" >&2
    exit 2
  fi
}
start_test_server() {
  # Made anew before the server starts, so that an earlier server's "listening" line is never read.
  make_new server.log || return 1
  server_pid=""
  port=""
  local bound="${TEST_SERVER_WAIT:-60}"
  "$1/testserver" --address 127.0.0.1 --port 0 --script "$2" --clients "${3:-1}" >> server.log 2>&1 &
  server_pid=$!
  # A script with a guard (scripts/lib/guard.sh) has it know the server at once: a long script
  # takes a while to load.
  ! declare -F guard_note > /dev/null || guard_note server_pid "${server_pid}"
  local start="${SECONDS}"
  local said="" running
  while [ $((SECONDS - start)) -lt "${bound}" ]; do
    # Whether it runs is asked first: a server that ended just after its line has the line read.
    running="yes"
    kill -0 "${server_pid}" 2> /dev/null || running=""
    port="$(sed -n 's/^testserver: listening on [0-9.]* tcp port \([0-9]*\) .*/\1/p;T;q' server.log)"
    if [ -n "${port}" ] || [ -z "${running}" ]; then
      break
    fi
    if [ -z "${said}" ] && [ $((SECONDS - start)) -ge 3 ]; then
      echo "waiting for the test server to load $2 and listen (up to ${bound} s)" >&2
      said="yes"
    fi
    # A nap in the background (waited): a TERM or HUP sent to the caller's process group while a
    # long script loads would otherwise end it as a foreground command, which bash says ("Hangup").
    waited sleep 0.1
  done
  if [ -z "${port}" ]; then
    if kill -0 "${server_pid}" 2> /dev/null; then
      echo "the test server did not listen within ${bound} s; it is stopped" >&2
      kill "${server_pid}" 2> /dev/null
      wait "${server_pid}" 2> /dev/null
    fi
    cat server.log >&2
    return 1
  fi
}

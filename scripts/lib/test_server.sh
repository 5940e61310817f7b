# Sourced: start_test_server BIN SCRIPT [CLIENTS] starts the loopback test server of the build's
# BIN folder with SCRIPT for CLIENTS clients one after another (1 when not given), its output in
# server.log of the working folder, and sets server_pid and port (the TCP port its first line
# gives). It returns 1, with the server's output on standard error, when the server does not
# start.
start_test_server() {
  "$1/testserver" --address 127.0.0.1 --port 0 --script "$2" --clients "${3:-1}" > server.log 2>&1 &
  server_pid=$!
  port=""
  for _ in $(seq 1 100); do
    port="$(sed -n 's/^testserver: listening on [0-9.]* tcp port \([0-9]*\) .*/\1/p;T;q' server.log)"
    if [ -n "${port}" ] || ! kill -0 "${server_pid}" 2> /dev/null; then
      break
    fi
    sleep 0.1
  done
  if [ -z "${port}" ]; then
    cat server.log >&2
    return 1
  fi
}

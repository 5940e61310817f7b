# What the demo's end-to-end tests share; sourced with the repository and the build folder:
# `folder`, a fresh folder removed at exit; `run_demo`, which runs scripts/run-demo.sh into it;
# `fail` and `expect`, which judge its summary; `make_own_build`, a build folder of the test's
# own; `start_session` and `interrupt_session`, which run a script as a terminal does and press
# Ctrl-C.
repo="$1"
build="$2"
folder="$(mktemp -d)"
trap 'end_session; rm -rf "${folder}"' EXIT

# Runs the demo with the given environment settings (NAME=value ...), keeping what it printed in
# `output` and its exit status in `status`.
run_demo() {
  output="$(env "$@" bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}" 2>&1)"
  status=$?
}
fail() {
  echo "FAIL: $1" >&2
  echo "${output}" >&2
  exit 1
}
# The exit status must be $1.
expect_status() {
  [ "${status}" -eq "$1" ] || fail "exit status ${status}, expected $1"
}
# The output must hold the line $1 exactly.
expect() {
  grep -qxF -- "$1" <<< "${output}" || fail "missing line: $1"
}

# A build folder of its own, folder/$1, in `own_build`: the build's programs, and a demo folder
# of links to the demo data that the game reads.
make_own_build() {
  own_build="${folder}/$1"
  mkdir -p "${own_build}/demo"
  ln -s "${build}/bin" "${own_build}/bin"
  source "${repo}/scripts/lib/arena.sh"
  choose_arena test DEMO_ARENA ""
  for file in "${game_files[@]}"; do
    ln -s "${build}/demo/${file}" "${own_build}/demo/${file}"
  done
}

# Runs the command line in the background as a terminal runs one: in a session and a process
# group of its own, with Ctrl-C not ignored (job control on), its output in `folder`/session.out;
# `session` is its process id.
start_session() {
  set -m
  setsid -w "$@" > "${folder}/session.out" 2>&1 &
  session_waiter=$!
  session=""
  for _ in $(seq 1 50); do
    session="$(pgrep -P "${session_waiter}" | head -n 1)"
    [ -n "${session}" ] && return 0
    sleep 0.1
  done
  fail "the session did not start"
}
# Waits up to $1 seconds for a process named $2 in the session.
wait_in_session() {
  for _ in $(seq 1 $(($1 * 10))); do
    pgrep -s "${session}" -x "$2" > /dev/null && return 0
    sleep 0.1
  done
  output="$(cat "${folder}/session.out")"
  fail "no $2 in the session within $1 s"
}
# Ctrl-C, as a terminal sends it to its foreground process group. Every process of the session
# must be gone within 5 s; the command line's output is then in `output` and its exit status in
# `status`.
interrupt_session() {
  kill -INT -- "-${session}"
  for _ in $(seq 1 50); do
    pgrep -s "${session}" > /dev/null || break
    sleep 0.1
  done
  local left
  left="$(ps -o pid=,args= -s "${session}")"
  end_session
  output="$(cat "${folder}/session.out")"
  [ -z "${left}" ] || fail "still running 5 s after Ctrl-C: ${left}"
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

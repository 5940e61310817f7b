#!/usr/bin/env bash
# Soak: plays the demo's match (scripts/run-demo.sh) again and again for a given time from the
# build with AddressSanitizer and UndefinedBehaviorSanitizer, leak checking on and every finding
# fatal, and samples the game process's resident memory (VmRSS and VmHWM of /proc/PID/status)
# every second. A run that fails is said as it ends, its cause first in the run's own words (its
# summary's result, else the last lines it wrote: at most 3, of at most 200 characters each), then
# the soak's checks and the folder that keeps its files. It ends with the runs done, the findings
# (sanitizer reports in any run's logs), the runs that failed (run-demo.sh's verdict, which names
# the input script's step where a game stopped; besides, each game must draw frames and send the
# player's states, each kind of shot and its sync ping answer, with no fault found by the test
# server), each game's peak, and whether the memory stayed flat from game to game of one process:
# a game's peak is the process's VmHWM (the kernel's own running peak, which no sample misses) by
# the game's end, and no game after the second of its process peaks more than SOAK_RSS_SLACK_MB
# (default 8) above that process's second game (scripts/lib/rss_growth.sh; the first game warms
# up). AddressSanitizer's quarantine of freed memory is kept to 4 MB, below the slack, so that its
# filling up does not count as growth. Exit 0 only with no finding, no failed run and flat memory
# (a soak whose processes play fewer than three games is judged without it).
#   soak.sh [BUILD [SECONDS [FOLDER]]]
# BUILD defaults to build/asan-ubsan, SECONDS to 1800, a whole number from 1 to 9999999 (no run
# but the first starts after them; the last one is played to its end), FOLDER to BUILD/soak.
# SOAK_GAMES=N (1 to 9999, default 3) has each game process play N games in a row (run-demo.sh's
# DEMO_GAMES); SOAK_RSS_SLACK_MB is a whole number from 0 to 999999. A SECONDS or setting out of
# its bounds is named and ends the soak with status 2 before any run, as does a BUILD that is not
# there or holds no programs (such as BUILD/bin), a FOLDER that another soak is using, that cannot
# be made or written, or a folder of the repository (other than under build/), and a TMPDIR where
# the soak cannot make a folder of its own (for its guard): a soak so refused, as by any cause
# below, touches nothing in FOLDER.
# The soak writes and removes only what soaks made in FOLDER, which FOLDER/.soak lists, each path
# as soon as it is made new: its tables, the run's output, the demo folder where its runs play
# (run-demo.sh plays there as in a player's folder, and keeps its own files there itself) with the
# screen captures its runs reported, and the failed runs' folders with the files it copied into
# them. A later soak removes those (a folder once it is empty), and leaves anything else in FOLDER
# as it is: a user's file, or a folder holding one. A user's file at one of the soak's names, a
# .soak that is not a soak's list (a link, a FIFO, a file of other lines), or a "demo" that is not
# a folder (a file, a link, a FIFO), is named, and the soak stops with status 2 before any run,
# touching nothing. It keeps what a failure needs, and says so
# at its end: in FOLDER, samples.tsv (seconds, run, game of the run, VmRSS kB, VmHWM kB), games.tsv
# (run, game, started at s, frames, peak VmHWM kB), the last run's folder demo/ (each run's screen
# capture of 0.9 MB is removed when the next run starts) and of each failed run its output, logs,
# "barf.txt" and last frame in failed-RUN/.
# It uses what the shell gives it: for a long run beside other work, start it under
# `taskset -c 6,7 nice -n 10`. Ctrl-C (or a TERM, or a HUP) stops the running game and its test
# server at once and ends the soak with status 130, saying that it was interrupted; a soak killed
# outright (KILL, the out-of-memory killer) has a guard of its own stop its run so, which says so.
# Either way the files the run made in the demo folder are listed as the soak's, as at a run's end.
set -euo pipefail
# Until the run's own trap is armed: an interruption during the set-up ends the script as one later
# does, with status 130 and a line.
trap $'echo "soak: interrupted" >&2 || true; exit 130\n)' INT TERM HUP
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "${repo}/scripts/lib/stop_process.sh"
source "${repo}/scripts/lib/interrupt_watch.sh"
watch_interrupt
source "${repo}/scripts/lib/build_folder.sh"
take_arguments "$0" 3 "$@"
need_tools soak 2 awk sed grep flock pgrep realpath
find_build soak "${1-${repo}/build/asan-ubsan}" \
  "cmake --preset asan-ubsan && cmake --build --preset asan-ubsan" \
  gamehost testserver ostrel.dll battle.dll r3xtool
seconds="${2-1800}"
games="${SOAK_GAMES:-3}"
slack_mb="${SOAK_RSS_SLACK_MB:-8}"
# check_setting NAME VALUE PATTERN WHAT: a setting that is not what it must be is named, with its
# bounds, and ends the soak before any run.
check_setting() {
  if ! [[ "$2" =~ $3 ]]; then
    echo "soak: $1 is $4, not \"$2\"" >&2
    exit 2
  fi
}
check_setting SECONDS "${seconds}" '^[1-9][0-9]{0,6}$' "a whole number of seconds from 1 to 9999999"
check_setting SOAK_GAMES "${games}" '^[1-9][0-9]{0,3}$' "a number of games from 1 to 9999"
check_setting SOAK_RSS_SLACK_MB "${slack_mb}" '^(0|[1-9][0-9]{0,5})$' \
  "a whole number of megabytes from 0 to 999999"
folder="${3-${build}/soak}"
refuse_empty soak FOLDER "${folder}" 2 "give an empty or new folder (or none: ${build}/soak)"

# The quarantine of freed memory fills up over the first games (256 MB by default), which would
# read as growth: 4 MB, below the slack, fills within the first game.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=4${ASAN_OPTIONS:+:${ASAN_OPTIONS}}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:${UBSAN_OPTIONS}}"
export LSAN_OPTIONS="suppressions=${repo}/cmake/lsan_suppressions.txt${LSAN_OPTIONS:+:${LSAN_OPTIONS}}"
# Headless.
export ARENA_DISPLAY=''

# A folder of the repository holds the project's files, which no soak removes or writes over.
outside_repository soak "${folder}" 2
if { [ -e "${folder}" ] || [ -L "${folder}" ]; } && [ ! -d "${folder}" ]; then
  echo "soak: ${folder} is not a folder: give an empty or new folder for FOLDER" >&2
  exit 2
fi
# The soak's own folder, for its guard, made before anything in FOLDER: a TMPDIR where none can be
# made refuses the soak with FOLDER as it was. It is removed at the soak's end (finish, below).
source "${repo}/scripts/lib/own_file.sh"
new_folder soak own || exit 2
trap 'rm -rf -- "${own}"' EXIT
writable_folder soak "${folder}" "the soak keeps its tables and its runs' files there" 2
folder="$(cd -- "${folder}" && pwd)"
# One soak a folder, as run-demo.sh holds one run a folder.
source "${repo}/scripts/lib/folder_lock.sh"
hold_folder soak "${folder}" soak 2

# FOLDER/.soak, the soak's list: its header line, then a path of FOLDER a line, each listed as soon
# as a soak has made it new there, so that a soak ended outright leaves its files listed. A .soak
# that is not such a list is not the soak's to write: it is named, and the soak stops.
listed="${folder}/.soak"
header="# soak.sh: what soaks made in this folder, a path a line"
demo_pid=""
before=""
made=()
# list_run: what the run moved into the demo folder at its end (its logs, captures and
# configuration, each at a name that was free: not in `before`, the folder's names at its start)
# is the soak's, listed so that the next run removes it, and its names kept in `made`.
list_run() {
  local name
  made=()
  while IFS= read -r name; do
    if [ -n "${name}" ] && [[ $'\n'"${before}"$'\n' != *$'\n'"${name}"$'\n'* ]]; then
      echo "demo/${name}" >> "${listed}"
      made+=("${name}")
    fi
  done < <(ls -A "${folder}/demo" 2> /dev/null || true)
}
# stop_demo: a TERM ends the run's game and test server at once (run-demo.sh's own interruption,
# which gives each 10 s; a run not ended 120 s later is killed, and that is said), and what the run
# made is listed.
source "${repo}/scripts/lib/guard.sh"
stop_demo() {
  [ -n "${demo_pid}" ] || return 0
  stop_process "${demo_pid}" "the run of the demo" soak 120
  demo_pid=""
  list_run
}
# What the soak keeps of its runs: what a failure needs, not every run's 0.9 MB capture.
# A failed run whose failed-RUN stood there already (a user's) has nothing kept.
unkept=""
say_kept() {
  local last="the last run's files in ${folder}/demo"
  [ "${#made[@]}" -ne 0 ] || last="no file of the last run (it wrote none in ${folder}/demo)"
  echo "kept:          ${last}; of each failed run (${failed:-0}) its output, logs, barf.txt and last frame in ${folder}/failed-RUN${unkept:+, but for run ${unkept}, whose folder of that name was there already and not made by this soak}"
}
interrupted() {
  trap '' INT TERM HUP
  stop_demo
  # A closed terminal takes these lines no more: the soak ends all the same.
  {
    echo "== soak: interrupted in run ${runs:-0}; the game and the test server are stopped"
    say_kept
    echo "result:        interrupted"
  } 2> /dev/null || true
  exit 130
}
finish() {
  trap '' INT TERM HUP
  waited_end
  end_guard
  stop_demo
  rm -rf -- "${own}"
}
# A soak killed outright (KILL, the out-of-memory killer) has its guard stop its run as its own end
# would, with the run and the names the demo folder held at its start that the soak noted. The
# guard starts here, before the soak's set-up, whose end (an exit before the soak's traps are
# armed) ends it and removes the soak's own folder.
killed() {
  local running="${demo_pid:-}"
  finish
  echo "soak: killed${running:+: the run of the demo is stopped, its files listed in ${listed}}" >&2 || true
}
start_guard "${own}" killed
trap 'end_guard; rm -rf -- "${own}"' EXIT
kind="$(other_kind "${listed}")"
if [ -z "${kind}" ] && [ -f "${listed}" ] && [ "$(head -c 4096 "${listed}" | head -n 1)" != "${header}" ]; then
  kind="a file of other lines"
fi
if [ -n "${kind}" ]; then
  echo "soak: ${listed} is ${kind}, not a soak's list of its files: it is not the soak's to write, so it stops and leaves the folder as it is: move it away, or give an empty or new FOLDER" >&2
  exit 2
fi
# new_file PATH and new_listed_folder PATH: FOLDER/PATH made new where nothing is (a file, a link
# or a FIFO there makes it fail), and listed. Made in the soak's own shell (no subshell, which a
# signal to the soak's group would end with bash's word of it).
new_file() {
  local -
  set -C
  { : > "${folder}/$1"; } 2> /dev/null && echo "$1" >> "${listed}"
}
new_listed_folder() {
  waited quiet mkdir -- "${folder}/$1" && echo "$1" >> "${listed}"
}
# remove_listed PATTERN: removes what the list holds under a name that matches PATTERN (grep -E),
# the latest made first, a folder once it is empty, and keeps listed what is still there. Only the
# soak's own names are taken (a path inside a folder that has become a link is passed by).
# Its removals are waited (scripts/lib/stop_process.sh), as the soak's other commands between its
# runs are, or made without a process: of a foreground command that a TERM or HUP sent to the
# soak's group ends, bash says "Terminated" or "Hangup" beside the soak's own line.
remove_listed() {
  local path paths kept=() i
  mapfile -t paths < <(tail -n +2 "${listed}")
  for ((i = ${#paths[@]} - 1; i >= 0; --i)); do
    path="${paths[i]}"
    if [[ "${path}" =~ ^[a-z0-9][a-z0-9._-]*(/[a-z0-9][a-z0-9._-]*)?$ ]] &&
      [[ "${path}" =~ $1 ]] && { [[ "${path}" != */* ]] || [ ! -L "${folder}/${path%/*}" ]; }; then
      if [ -d "${folder}/${path}" ] && [ ! -L "${folder}/${path}" ]; then
        waited quiet rmdir -- "${folder}/${path}" || true
      else
        waited rm -f -- "${folder}/${path}"
      fi
    fi
    [ ! -e "${folder}/${path}" ] && [ ! -L "${folder}/${path}" ] || kept=("${path}" "${kept[@]}")
  done
  make_new "${listed}" && printf '%s\n' "${header}" "${kept[@]}" > "${listed}"
}
# The soak's own files: one at their names that no soak made is named, before anything is touched.
own_files=(samples.tsv games.tsv run.out frames.txt)
not_own() {
  echo "soak: ${folder}/$1 is not a file a soak made there (${listed} lists theirs): the soak writes its own $1 there, so it stops and leaves the folder as it is: move yours away, or give another FOLDER" >&2
  exit 2
}
for file in "${own_files[@]}"; do
  { [ -e "${folder}/${file}" ] || [ -L "${folder}/${file}" ]; } || continue
  [ -f "${listed}" ] && awk -v name="${file}" 'NR > 1 && $0 == name { found = 1 } END { exit !found }' \
    "${listed}" || not_own "${file}"
done
# The runs play in FOLDER/demo, a folder (a user's among them): anything else at that name is not
# the soak's to play in, nor a link that it follows.
kind="$(other_kind "${folder}/demo")"
[ -n "${kind}" ] || [ ! -e "${folder}/demo" ] || kind="a file"
if [ -n "${kind}" ] && [ "${kind}" != "a folder" ]; then
  echo "soak: ${folder}/demo is ${kind}, not a folder: the soak's runs play in a folder of that name, so it stops and leaves the folder as it is: move it away, or give another FOLDER" >&2
  exit 2
fi
if [ ! -f "${listed}" ] && ! why="$( (set -C && echo "${header}" > "${listed}") 2>&1)"; then
  echo "soak: ${listed}, the soak's list of its files, cannot be made (${why##*: }): give a folder that can be written, with room, for FOLDER" >&2
  exit 2
fi
# What earlier soaks made here, their files and folders, gives way to this one's.
remove_listed ''
for file in "${own_files[@]}"; do
  new_file "${file}" || not_own "${file}"
done
new_listed_folder demo || true
samples="${folder}/samples.tsv"
table="${folder}/games.tsv"
printf 'seconds\trun\tgame\tvmrss_kb\tvmhwm_kb\n' > "${samples}"
printf 'run\tgame\tstarted_s\tframes\tpeak_vmhwm_kb\n' > "${table}"

trap finish EXIT
trap $'interrupted\n)' INT TERM HUP

# The game process of the running demo: run-demo.sh starts it under `timeout`.
game_pid() {
  local waiter
  for waiter in $(pgrep -x timeout -P "${demo_pid}" || true); do
    pgrep -x gamehost -P "${waiter}" || true
  done
}
# One sample of the playing game's memory, added to the samples. It runs waited, in a subshell,
# so that a Ctrl-C is taken at once while the sample's commands run.
sample_game() (
  pid="$(game_pid | head -n 1)"
  [ -n "${pid}" ] || exit 0
  memory="$(awk '$1 == "VmRSS:" { rss = $2 } $1 == "VmHWM:" { hwm = $2 }
    END { if (rss != "") printf "%d\t%d", rss, hwm }' "/proc/${pid}/status" 2>/dev/null || true)"
  [ -n "${memory}" ] || exit 0
  # The game that was playing: one more than the games the front end had reported, counted after
  # the memory was read, so that a game's figures never hold a moment after its end. Once the last
  # game has ended the process is ending (its leak check), which is no game's.
  # While it plays, the run writes in a folder of its own inside demo/ (run-demo.sh).
  ended="$(cat "${folder}/demo"/.run-demo-game.*/frontend.log 2>/dev/null | grep -c '^ostrel\.dll: game [0-9]*:' || true)"
  [ "${ended:-0}" -lt "${games}" ] || exit 0
  printf '%d\t%d\t%d\t%s\n' $((EPOCHSECONDS - start)) "${runs}" $((${ended:-0} + 1)) "${memory}" >> "${samples}"
)
# run_file VARIABLE NAME: sets VARIABLE to where the run kept its file NAME in the demo folder, among
# the names it made there (`made`): NAME, or the next free name it took ("frontend.1.log") where a
# file of the user's stands at NAME, which is never the run's; /dev/null when it made none.
run_file() {
  local made_name
  printf -v "$1" '%s' /dev/null
  for made_name in "${made[@]}"; do
    if [ "${made_name}" = "$2" ] || [[ "${made_name}" =~ ^"${2%.*}"\.[0-9]+\."${2##*.}"$ ]]; then
      printf -v "$1" '%s' "${folder}/demo/${made_name}"
      return 0
    fi
  done
}
# run_cause OUT: why the run whose output is the file OUT failed, in its own words and bounded: its
# summary's result, else its last lines (a run that stopped before its summary), at most 3 of at
# most 200 characters each, joined by "; ", control characters shown as "?".
run_cause() {
  awk -v most=3 -v width=200 '
    function cut(line) { return length(line) > width ? substr(line, 1, width) "..." : line }
    { gsub(/[[:cntrl:]]/, "?") }
    /^result: / { result = $0; sub(/^result: */, "", result) }
    NF { last[n++ % most] = $0 }
    END {
      if (result != "") { print cut(result); exit }
      for (i = n > most ? n - most : 0; i < n; ++i) { printf "%s%s", sep, cut(last[i % most]); sep = "; " }
    }' "$1" 2> /dev/null || true
}
# Anything a sanitizer reports, with the file it is in.
sanitizer_reports() {
  grep -HE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: [A-Za-z]*Sanitizer|WARNING: [A-Za-z]*Sanitizer' \
    "$@" 2>/dev/null || true
}

start=${EPOCHSECONDS}
runs=0
failed=0
findings=0
# The first run starts however late the clock has come to it, so that a soak is never "0 runs".
while [ "${runs}" -eq 0 ] || [ $((EPOCHSECONDS - start)) -lt "${seconds}" ]; do
  runs=$((runs + 1))
  run_start=$((EPOCHSECONDS - start))
  # Each run's screen capture gives way to the next run's (run-demo.sh keeps the captures of a
  # folder not the build's as a player's, its own taking the next free numbers).
  remove_listed '^demo/'
  make_new "${folder}/run.out" || exit 2
  before="$(ls -A "${folder}/demo" 2> /dev/null || true)"
  guard_note before "${before}"
  resend_lost_interrupt
  DEMO_GAMES="${games}" bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}/demo" \
    > "${folder}/run.out" 2>&1 &
  demo_pid=$!
  guard_note demo_pid "${demo_pid}"
  while kill -0 "${demo_pid}" 2>/dev/null; do
    waited sample_game
    waited sleep 1
  done
  status=0
  wait "${demo_pid}" || status=$?
  list_run
  demo_pid=""
  guard_note demo_pid ""

  # The run's own logs: the game's standard error is in frontend.log, the test server's output in
  # server.log, the game's log in arena.log.demo; each where the run kept it.
  run_file frontend_log frontend.log
  run_file server_log server.log
  run_file arena_log arena.log.demo
  run_file barf barf.txt.demo
  run_file frame frame.png
  logs=("${frontend_log}" "${server_log}" "${arena_log}")
  reports="$(sanitizer_reports "${logs[@]}")"
  # Each game's frames, from the front end's report, beside its samples' peak.
  make_new "${folder}/frames.txt" || exit 2
  waited sed -n 's/^ostrel\.dll: game \([0-9]*\): .*, \([0-9]*\) frames shown$/\1 \2/p' \
    "${frontend_log}" > "${folder}/frames.txt" 2>/dev/null || true
  waited awk -F'\t' -v run="${runs}" -v started="${run_start}" -v frames="${folder}/frames.txt" '
    BEGIN { while ((getline line < frames) > 0) { split(line, f, " "); shown[f[1]] = f[2] } }
    $2 == run { if (!($3 in peak) || $5 > peak[$3]) peak[$3] = $5; if (!($3 in at)) at[$3] = $1 }
    END { for (g = 1; g in peak || g in shown; ++g)
            printf "%d\t%d\t%d\t%s\t%s\n", run, g, (g in at) ? at[g] : started,
                   (g in shown) ? shown[g] : "-", (g in peak) ? peak[g] : "-" }' \
    "${samples}" >> "${table}"
  # A game played when it drew frames and the server saw the player's states, each kind of
  # shot and the answer to its sync ping; the server found no fault in what the game sent.
  drawn="$(awk '$2 > 0' "${folder}/frames.txt" | wc -l)"
  missed="$(awk '/^testserver: listening/ { ++game }
    ($2 == "tcp" || $2 == "udp") { seen[game, $4] = 1 }
    END { for (g = 1; g <= game; ++g) {
            lacks = ""
            split("MSG_TANK_STATE MSG_TANK_FIRE MSG_CREATE_MISSILE MSG_CREATE_MINE MSG_SYNC_PING", types, " ")
            for (t in types) if (!((g, types[t]) in seen)) lacks = lacks " " types[t]
            if (lacks != "") printf "game %d lacks%s; ", g, lacks }
          if (!game) printf "no test server started; " }' "${server_log}")"
  faults="$(grep -c '^fault:' "${server_log}" || true)"
  # The input script's steps wait for the game: where a game left it unfinished, and how long
  # that step had waited (run-demo.sh's summary).
  stopped="$(sed -n 's/^input script:  \(game .*\)$/input script, \1; /p' "${folder}/run.out")"
  if [ "${status}" -ne 0 ] || [ -n "${reports}" ] || [ "${drawn}" -ne "${games}" ] ||
    [ -n "${missed}" ] || [ "${faults}" -ne 0 ]; then
    failed=$((failed + 1))
    if [ -n "${reports}" ]; then
      findings=$((findings + $(wc -l <<< "${reports}")))
    fi
    # A folder made new: one that is there already (holding a user's files, which an earlier soak
    # left in place) is not the soak's, and nothing is copied into it.
    kept_in=""
    if new_listed_folder "failed-${runs}"; then
      kept_in="${folder}/failed-${runs}"
      # Each by its own name (the game's log and statistics without run-demo.sh's ".demo").
      files=("${folder}/run.out" "${logs[@]}" "${barf}" "${frame}")
      names=(run.out frontend.log server.log arena.log barf.txt frame.png)
      for k in "${!files[@]}"; do
        [ -f "${files[k]}" ] && copy_new "${files[k]}" "${folder}/failed-${runs}/${names[k]}" > /dev/null || continue
        echo "failed-${runs}/${names[k]}" >> "${listed}"
      done
    else
      echo "run ${runs}: ${folder}/failed-${runs} is there already, not made by this soak: the run's logs are not kept there" >&2
      unkept="${unkept:+${unkept}, }${runs}"
    fi
    # The cause first: the run's own word when it failed, else the soak's checks of its games.
    cause="run-demo.sh passed it, but not the soak's checks of each game"
    [ "${status}" -eq 0 ] || cause="$(run_cause "${folder}/run.out")"
    details="status ${status}, ${drawn} of ${games} games drew frames, ${faults} server faults; ${stopped}${missed}"
    echo "run ${runs}: failed: ${cause:-run-demo.sh said nothing}; ${details%; }${kept_in:+; its files are in ${kept_in}}${reports:+; sanitizer reports:}" >&2
    [ -z "${reports}" ] || echo "${reports}" >&2
  fi
  # Each game's peak in MB, "unknown" for a game without samples (or a run without games).
  peaks="$(awk -F'\t' -v run="${runs}" '$1 == run {
    if ($5 == "-") printf "%sunknown", sep; else printf "%s%.1f MB", sep, $5 / 1024; sep = ", " }' "${table}")"
  echo "run ${runs} at ${run_start} s: status ${status}, peak VmHWM by game ${peaks:-unknown}"
done

echo "== soak: ${runs} runs of ${games} game(s) in $((EPOCHSECONDS - start)) s from ${build}"
echo "failed runs:   ${failed}"
echo "findings:      ${findings} sanitizer reports (logs of failed runs in ${folder}/failed-*)"
source "${repo}/scripts/lib/rss_growth.sh"
verdict="$(rss_growth "${slack_mb}" "${table}")"
echo "rss flat:      ${verdict}"
echo "games:         ${table}"
echo "samples:       ${samples}"
say_kept
# A soak whose processes play fewer than three games is judged by its findings alone.
if [ "${failed}" -ne 0 ] || [ "${findings}" -ne 0 ] || [ "${verdict#no}" != "${verdict}" ]; then
  echo "result:        FAILED"
  exit 1
fi
echo "result:        passed"

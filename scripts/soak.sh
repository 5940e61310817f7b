#!/usr/bin/env bash
# Soak: plays the demo's match (scripts/run-demo.sh) again and again for a given time from the
# build with AddressSanitizer and UndefinedBehaviorSanitizer, leak checking on and every finding
# fatal, and samples the game process's resident memory (VmRSS and VmHWM of /proc/PID/status)
# every second. It ends with the runs done, the findings (sanitizer reports in any run's logs),
# the runs that failed (run-demo.sh's verdict, which names the input script's step where a game
# stopped; besides, each game must draw frames and send the player's states, each kind of shot
# and its sync ping answer, with no fault found by the test server), the peak resident memory of
# each game and of each minute, and whether it stayed flat after the first minute: no game that
# started later peaks more than SOAK_RSS_SLACK_MB (default 8) above the highest peak of the games
# of the second minute. Exit 0 only with no finding, no failed run and flat memory (a soak too
# short for that is judged without it).
#   soak.sh [BUILD [SECONDS [FOLDER]]]
# BUILD defaults to build/asan-ubsan, SECONDS to 1800, a whole number from 1 to 9999999 (no run
# but the first starts after them; the last one is played to its end), FOLDER to BUILD/soak.
# SOAK_GAMES=N (1 to 9999) has each game process play N games in a row (run-demo.sh's
# DEMO_GAMES), so that what one game leaves behind shows as growth from game to game of one
# process; SOAK_RSS_SLACK_MB is a whole number from 0 to 999999. A SECONDS or setting out of its
# bounds is named and ends the soak with status 2 before any run, as does a FOLDER that another
# soak is using, a folder of the repository (other than under build/) or one that holds anything
# no soak wrote: a soak removes only what soaks wrote there, which FOLDER/.soak lists. It keeps
# what a failure needs, and says so at its end: in FOLDER, samples.tsv (seconds, run, game of the
# run, VmRSS kB, VmHWM kB), games.tsv (run, game, started at s, frames, peak VmRSS kB), the last
# run's folder demo/ (each run starts it afresh, so that no run's capture of 0.9 MB outlasts the
# next run) and of each failed run its output, logs, "barf.txt" and last frame in failed-RUN/.
# It uses what the shell gives it: for a long run beside other work, start it under
# `taskset -c 6,7 nice -n 10`. Ctrl-C (or a TERM, or a HUP) stops the running game and its test server at
# once and ends the soak with status 130, saying that it was interrupted.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "${repo}/scripts/lib/build_folder.sh"
take_arguments "$0" 3 "$@"
need_tools soak 2 awk sed grep flock pgrep find realpath comm
find_build soak "${1:-${repo}/build/asan-ubsan}" 2 \
  "cmake --preset asan-ubsan && cmake --build --preset asan-ubsan" \
  gamehost testserver ostrel.dll battle.dll r3xtool
seconds="${2:-1800}"
games="${SOAK_GAMES:-1}"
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
folder="${3:-${build}/soak}"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1${ASAN_OPTIONS:+:${ASAN_OPTIONS}}"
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
mkdir -p "${folder}"
folder="$(cd "${folder}" && pwd)"
# One soak a folder, as run-demo.sh holds one run a folder.
source "${repo}/scripts/lib/folder_lock.sh"
hold_folder soak "${folder}" soak 2

# The soak removes only what it wrote: FOLDER/.soak lists each file (name, kind, size, time of
# its last change, a link's target) and folder that soaks wrote there. A folder that holds anything
# else (a user's file, or one a soak killed outright left unlisted) is named, and the soak stops
# there, touching nothing. The list is the soak's own: one that is not a regular file (a link, a
# FIFO) is named, and the soak stops.
source "${repo}/scripts/lib/own_file.sh"
listed="${folder}/.soak"
kind="$(other_kind "${listed}")"
if [ -n "${kind}" ]; then
  echo "soak: ${listed} is ${kind}, not a soak's list of its files: it is not the soak's to write, so it stops and leaves the folder as it is: move it away, or give an empty or new FOLDER" >&2
  exit 2
fi
# Names are taken as they are (a folder's name may hold a pattern's characters, such as "[").
listing() {
  find "${folder}" -mindepth 1 -printf '%P\t%y\t%s\t%T@\t%l\n' |
    awk -F'\t' -v OFS='\t' '$1 == ".soak" { next } $2 == "d" { $3 = ""; $4 = "" } { print }' | LC_ALL=C sort
}
# What the soak writes: its tables, its run's output and frames, the demo folder with what a run of
# the demo and its game write there, and the failed runs' folders with what it copied into them
# (`failed_paths`, a line each). A user's file written there meanwhile is not listed.
own_paths='^(samples\.tsv|games\.tsv|run\.out|frames\.txt|demo)$|^demo/([^/]*\.(r3x|amp)|load\.bmp|cursor\.bmp|\.game-data|server\.log|frontend\.log|frame\.png|(config\.dat|config\.dat\.bad|arena\.log|barf\.txt)(\.demo)?|zq[0-9]+\.bmp)$'
failed_paths=""
record() {
  make_new "${listed}" &&
    listing | awk -F'\t' -v own="${own_paths}" -v failed="${failed_paths}" '
      BEGIN { n = split(failed, paths, "\n"); for (i = 1; i <= n; ++i) made[paths[i]] = 1 }
      $1 ~ own || ($1 in made)' > "${listed}"
}
own_list=/dev/null
[ ! -f "${listed}" ] || own_list="${listed}"
foreign="$(LC_ALL=C comm -23 <(listing) "${own_list}" | cut -f 1)"
if [ -n "${foreign}" ]; then
  names="$(head -n 5 <<< "${foreign}" | paste -sd ' ' -)"
  more=$(($(wc -l <<< "${foreign}") - 5))
  [ "${more}" -le 0 ] || names="${names} and ${more} more"
  echo "soak: ${folder} holds what no soak wrote there (${names}): a soak removes its earlier runs' files, so it stops and leaves the folder as it is: give an empty or new FOLDER" >&2
  exit 2
fi
# remove_own PATTERN [KEEP]: removes what the list holds under FOLDER whose name matches PATTERN
# and not KEEP (awk patterns) and that is as the soak left it; a folder once it is empty.
remove_own() {
  local path kind
  while IFS=$'\t' read -r path kind; do
    if [ "${kind}" = d ]; then
      rmdir "${folder}/${path}" 2> /dev/null || true
    else
      rm -f "${folder}/${path}"
    fi
  done < <(LC_ALL=C comm -12 <(listing) "${own_list}" |
    awk -F'\t' -v take="$1" -v keep="${2:-^$}" '$1 ~ take && $1 !~ keep' | LC_ALL=C sort -r | cut -f 1,2)
}
remove_own '^(failed-[0-9]+|demo)(/|$)'
samples="${folder}/samples.tsv"
table="${folder}/games.tsv"
make_new "${samples}" && make_new "${table}" || exit 2
printf 'seconds\trun\tgame\tvmrss_kb\tvmhwm_kb\n' > "${samples}"
printf 'run\tgame\tstarted_s\tframes\tpeak_vmrss_kb\n' > "${table}"
record
own_list="${listed}"

demo_pid=""
# A TERM ends the run's game and test server at once (run-demo.sh's own interruption).
stop_demo() {
  if [ -n "${demo_pid}" ]; then
    kill "${demo_pid}" 2>/dev/null || true
    wait "${demo_pid}" 2>/dev/null || true
    demo_pid=""
  fi
}
# What the soak keeps of its runs: what a failure needs, not every run's 0.9 MB capture.
say_kept() {
  echo "kept:          the last run's files in ${folder}/demo; of each failed run (${failed:-0}) its output, logs, barf.txt and last frame in ${folder}/failed-RUN"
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
trap 'stop_demo; record' EXIT
trap interrupted INT TERM HUP

# The game process of the running demo: run-demo.sh starts it under `timeout`.
game_pid() {
  local waiter
  for waiter in $(pgrep -x timeout -P "${demo_pid}" || true); do
    pgrep -x gamehost -P "${waiter}" || true
  done
}
# One sample of the playing game's memory, added to the samples. It runs in a subshell: bash runs
# a Ctrl-C's trap inside the parse of a command substitution that it is expanding, and the trap
# then fails to parse and is lost, so the soak expands none of its own while it waits for a run.
sample_game() (
  pid="$(game_pid | head -n 1)"
  [ -n "${pid}" ] || exit 0
  # The game of the run that is playing: one more than the games the front end has reported (the
  # last one until the process has ended).
  ended="$(grep -c '^ostrel\.dll: game [0-9]*:' "${folder}/demo/frontend.log" 2>/dev/null || true)"
  game=$((${ended:-0} < games ? ${ended:-0} + 1 : games))
  awk -v t=$((EPOCHSECONDS - start)) -v run="${runs}" -v game="${game}" \
    '$1 == "VmRSS:" { rss = $2 } $1 == "VmHWM:" { hwm = $2 }
     END { if (rss != "") printf "%d\t%d\t%d\t%d\t%d\n", t, run, game, rss, hwm }' \
    "/proc/${pid}/status" >> "${samples}" 2>/dev/null || true
)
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
  # Each run plays in a demo folder that holds nothing of the run before it (its copies of the
  # demo's data stay): run-demo.sh keeps the captures of a folder not the build's as a player's,
  # its own taking the next free numbers.
  remove_own '^demo/' '^demo/([^/]*\.(r3x|amp)|load\.bmp|cursor\.bmp|\.game-data)$'
  make_new "${folder}/run.out" || exit 2
  DEMO_GAMES="${games}" bash "${repo}/scripts/run-demo.sh" "${build}" "${folder}/demo" \
    > "${folder}/run.out" 2>&1 &
  demo_pid=$!
  while kill -0 "${demo_pid}" 2>/dev/null; do
    sample_game
    sleep 1
  done
  status=0
  wait "${demo_pid}" || status=$?
  demo_pid=""

  # The game's standard error is in frontend.log, the test server's output in server.log.
  reports="$(sanitizer_reports "${folder}/demo/"*.log "${folder}/demo/arena.log.demo")"
  # Each game's frames, from the front end's report, beside its samples' peak.
  make_new "${folder}/frames.txt" || exit 2
  sed -n 's/^ostrel\.dll: game \([0-9]*\): .*, \([0-9]*\) frames shown$/\1 \2/p' \
    "${folder}/demo/frontend.log" > "${folder}/frames.txt" 2>/dev/null || true
  awk -F'\t' -v run="${runs}" -v started="${run_start}" -v frames="${folder}/frames.txt" '
    BEGIN { while ((getline line < frames) > 0) { split(line, f, " "); shown[f[1]] = f[2] } }
    $2 == run { if (!($3 in peak) || $4 > peak[$3]) peak[$3] = $4; if (!($3 in at)) at[$3] = $1 }
    END { for (g = 1; g in peak || g in shown; ++g)
            printf "%d\t%d\t%d\t%s\t%s\n", run, g, (g in at) ? at[g] : started,
                   (g in shown) ? shown[g] : "-", (g in peak) ? peak[g] : "-" }' \
    "${samples}" >> "${table}"
  # A game played when it drew frames and the server saw the player's states, each kind of
  # shot and the answer to its sync ping; the server found no fault in what the game sent.
  drawn="$(awk '$2 > 0' "${folder}/frames.txt" | wc -l)"
  server_log="${folder}/demo/server.log"
  [ -e "${server_log}" ] || server_log=/dev/null
  # Why a run stopped before its test server started: its summary's result, else its first line.
  why="$(sed -n 's/^result: *//p' "${folder}/run.out" | head -n 1)"
  why="${why:-$(head -n 1 "${folder}/run.out")}"
  missed="$(awk -v why="${why}" '/^testserver: listening/ { ++game }
    ($2 == "tcp" || $2 == "udp") { seen[game, $4] = 1 }
    END { for (g = 1; g <= game; ++g) {
            lacks = ""
            split("MSG_TANK_STATE MSG_TANK_FIRE MSG_CREATE_MISSILE MSG_CREATE_MINE MSG_SYNC_PING", types, " ")
            for (t in types) if (!((g, types[t]) in seen)) lacks = lacks " " types[t]
            if (lacks != "") printf "game %d lacks%s; ", g, lacks }
          if (!game) printf "no test server started (%s); ", why }' "${server_log}")"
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
    # A folder made new: one that a user made meanwhile is theirs, and nothing is copied into it.
    if mkdir "${folder}/failed-${runs}" 2> /dev/null; then
      failed_paths="${failed_paths}failed-${runs}"$'\n'
      # The game's log and statistics, which run-demo.sh keeps as NAME.demo, by their own names.
      for file in "${folder}/run.out" "${folder}/demo/"*.log "${folder}/demo/arena.log.demo" \
        "${folder}/demo/barf.txt.demo" "${folder}/demo/frame.png"; do
        name="${file##*/}"
        name="${name%.demo}"
        [ -f "${file}" ] && cp "${file}" "${folder}/failed-${runs}/${name}" 2> /dev/null || continue
        failed_paths="${failed_paths}failed-${runs}/${name}"$'\n'
      done
    else
      echo "run ${runs}: ${folder}/failed-${runs} is not the soak's (made meanwhile): the run's logs are not kept there" >&2
    fi
    echo "run ${runs}: failed (status ${status}, ${drawn} of ${games} games drew frames," \
      "${faults} server faults) ${stopped}${missed}${reports:+sanitizer reports:}" >&2
    [ -z "${reports}" ] || echo "${reports}" >&2
  fi
  record
  peaks="$(awk -F'\t' -v run="${runs}" '$1 == run && $5 != "-" {
    printf "%s%.1f", sep, $5 / 1024; sep = " " }' "${table}")"
  echo "run ${runs} at ${run_start} s: status ${status}, peak VmRSS ${peaks:-unknown} MB"
done

echo "== soak: ${runs} runs of ${games} game(s) in $((EPOCHSECONDS - start)) s from ${build}"
echo "failed runs:   ${failed}"
echo "findings:      ${findings} sanitizer reports (logs of failed runs in ${folder}/failed-*)"
# Per minute of the soak: the highest VmRSS sampled (and VmHWM), for memory over time.
echo "== peak VmRSS per minute (MB)"
tail -n +2 "${samples}" | awk -F'\t' '
  { m = int($1 / 60); if (!(m in rss) || $4 > rss[m]) rss[m] = $4; if ($5 > hwm[m]) hwm[m] = $5
    if (m > last) last = m }
  END { for (m = 0; m <= last; ++m) if (m in rss)
          printf "minute %3d: VmRSS %.1f VmHWM %.1f\n", m, rss[m] / 1024, hwm[m] / 1024 }'
# Flat: every game started after the second minute peaks within the slack of the second
# minute's games' highest peak (the first minute warms up: caches, the sanitizers' own pools).
verdict="$(tail -n +2 "${table}" | awk -F'\t' -v slack="${slack_mb}" '
  $5 != "-" && $3 >= 60 && $3 < 120 { if ($5 > ref) ref = $5; ++base }
  $5 != "-" && $3 >= 120 { if (!n || $5 > high) high = $5; if (!n || $5 < low) low = $5; ++n }
  END {
    if (!base) { print "unknown (no game started in the second minute)"; exit }
    if (!n) { printf "unknown (no game after the second minute; its peak %.1f MB)\n", ref / 1024; exit }
    flat = high <= ref + slack * 1024
    printf "%s (second minute peak %.1f MB; %d later games peak %.1f to %.1f MB, %+.1f MB, slack %d MB)\n",
      flat ? "yes" : "no", ref / 1024, n, low / 1024, high / 1024, (high - ref) / 1024, slack }')"
echo "rss flat:      ${verdict}"
echo "games:         ${table}"
echo "samples:       ${samples}"
say_kept
# A soak too short for the second minute is judged by its findings alone.
if [ "${failed}" -ne 0 ] || [ "${findings}" -ne 0 ] || [ "${verdict#no}" != "${verdict}" ]; then
  echo "result:        FAILED"
  exit 1
fi
echo "result:        passed"

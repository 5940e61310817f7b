#!/usr/bin/env bash
# The scripts write, move, link or remove only what they made, in a build of stand-ins
# (stand_in_build.sh), so that each case plays in seconds. One row a run, its name the second
# argument:
# - copies: a play folder that cannot take the copies of the demo's data (the file-size limit):
#   the copy that fails is said and the run ends, no link into the build's data made; one that
#   cannot be written (immutable, or by its permissions) is said as such, with its mend; a test
#   server's script that cannot be written is said, and the script's own folder removed; a play
#   folder removed while the copy is made is said as such; a TMPDIR that is not there, or a file,
#   refuses play.sh with status 2 before anything is made;
# - soak: a user's notes written into a soak's demo/ and failed-1/ while it runs are not the
#   soak's: the next soak, after the first is killed outright, plays beside them and keeps them; a
#   soak killed alone has its guard stop its run and list the run's files, which the next soak
#   removes, and killed in its set-up has it say so and remove the soak's own folder; a folder
#   whose name holds "[" is taken again;
# - soak_failed: a soak's failed run is said with its cause in the run's words (its result, else its
#   last three lines, each cut at 200 characters), none of its game's flood of lines, and the folder
#   that keeps its files; the peak of a run whose game was never sampled is unknown, without a unit;
#   a last run that wrote nothing in the demo folder is said to have kept nothing there;
# - soak_refused: each refusal of the soak (arguments, build, settings, tools, FOLDER, its list, its
#   files, its demo folder, TMPDIR) leaves FOLDER, a new FOLDER's place and TMPDIR as they were;
# - own: the scripts' own files (".soak", ".game-data", ".run-demo-trial", the play folder's
#   "server.txt", BUILD/check-window.log) as a FIFO or a link: named, or passed by, never waited on
#   nor written through; a ".game-data" of other lines, and a folder at the build's demo folder's
#   config.dat, are named; check-window.log is kept at the next free name when its own is taken,
#   and in the play folder of a BUILD that cannot be written, each said (the latter with the cause
#   and mend); the window's check beside a game played by hand, or another window check, names it
#   and stops, writing nothing;
# - player: a player's "frame.png", "frontend.log" or "server.log" in the demo's folder, and
#   "server.txt" or "server.log" in the play folder: never written, the run's own kept at the next
#   free name, before and after a refused run; a player's pack that lacks the world is named as
#   the player's; key bindings over 1 MiB are not copied; a file the game writes beside its own
#   is brought out; no copy or link of the demo's data is made in the player's folder; a folder
#   that the run's user cannot write is said;
# - list: the play folder's copies are the scripts' only as the files they made (a player's file
#   of the same bytes stays), and a player's own link into the build's data stays; a game
#   without a window is said to end at Ctrl-C; play.sh interrupted or killed while it copies
#   leaves no copy unlisted nor its own folder (its guard says it was killed), and the next run
#   removes an unfinished one;
# - hup: a HUP (a closed terminal, whose hangup comes twice: the terminal's and its shell's) ends
#   the demo as Ctrl-C does, the player's "config.dat" as it was; the soak and playing by hand too;
#   a TERM or a HUP to the soak's or the window's check's process group while it naps is said by
#   the script's line alone; a game killed outright is said by the demo and playing by hand in
#   their own words; each script's interruption trap, which bash may run inside its parse of a
#   command substitution, ends the script with status 130 there too;
# - hup_summary: the terminal closed while the demo prints its summary (its writes then fail, and
#   the terminal's shell passes the hangup on at once), or while its game plays, the shell passing
#   the hangup on only once the run is moving its files out of its folder of the game: the
#   player's "config.dat" and "arena.log" are as they were, the run's folder is gone, and the next
#   run keeps a save made meanwhile;
# - in_place: the player's files of the game stay where they are, the same files, while the demo's
#   game plays and after the run is killed outright; the next run brings the killed run's files
#   out; a player's folder named as a run's is left as it is;
# - fuzz: an interrupted fuzz-smoke.sh (a TERM) leaves none of its targets running nor their folders;
# - kept: a play folder that cannot be made (an immutable BUILD, a file at its name) is said with the
#   cause, by play.sh and the window's check, and nothing is made; a file of a script's own that no
#   folder takes (the test server's log in a play folder made immutable while the game plays, or
#   with no room for it, the window's check's screenshot and play.sh's output beside an immutable
#   BUILD) stays in the script's own folder, alone there, which is said with the cause and mend; a
#   copy of it that could not be finished is removed.
set -uo pipefail
repo="$1"
row="${2:-}"
source "$(dirname "$0")/scratch.sh"
source "$(dirname "$0")/stand_in_build.sh"
source "$(dirname "$0")/session.sh"
build="${folder}/build"
make_stand_in_build "${build}"
export ARENA_DISPLAY=headless
# A hang guard only, never a verdict: each run of the stand-ins takes a second or two on a quiet
# machine, a run that moves thousands of captures some ten seconds of processor time, and a busy
# machine stretches either many times (such a run was seen past five minutes at a load of 95).
guard=1200

# run SCRIPT ARGUMENT...: runs scripts/SCRIPT.sh, its output in `output` and its status in `status`.
run() {
  local script="$1"
  shift
  output="$(timeout "${guard}" bash "${repo}/scripts/${script}.sh" "$@" 2>&1)"
  status=$?
  [ "${status}" -ne 124 ] || fail "${script}.sh $* hung: ${output}"
}
said() {
  grep -qxF -- "$1" <<< "${output}" || fail "missing line: $1
in: ${output}"
}
# wait_playing PID WHO OUT: waits until the stand-in game of the script PID runs (it touches
# folder/playing), or the script has ended, when WHO's game never started is the failure, with the
# script's output in the file OUT.
wait_playing() {
  for _ in $(seq 1 $((guard * 10))); do
    [ -e "${folder}/playing" ] && return 0
    kill -0 "$1" 2> /dev/null || break
    sleep 0.1
  done
  [ -e "${folder}/playing" ] || fail "$2: the game did not start: $(cat "$3")"
}
# mine FILE...: a file of the player's, kept in expected/ to be compared.
mine() {
  local file
  for file in "$@"; do
    mkdir -p "$(dirname "${folder}/expected/${file#"${folder}/"}")"
    echo "the player's ${file##*/}" > "${file}"
    cp "${file}" "${folder}/expected/${file#"${folder}/"}"
  done
}
unchanged() {
  local file
  for file in "$@"; do
    cmp -s "${file}" "${folder}/expected/${file#"${folder}/"}" || fail "the player's ${file} changed: ${output}"
  done
}

row_copies() {
  # The file-size limit, below the size of the demo's files: said, and no link into the build's data.
  player="${build}/play"
  mkdir -p "${player}"
  output="$(ulimit -f 10 && timeout "${guard}" bash "${repo}/scripts/play.sh" "${build}" 2>&1)"
  status=$?
  [ "${status}" -eq 1 ] || fail "play.sh with the copies cut short: status ${status}: ${output}"
  said "play: the demo's depot.r3x cannot be copied into ${player} (File too large): the folder is never linked to the build's data instead, so the run stops: make room there (a full disk, the file-size limit of ulimit -f), or play from another build folder (play.sh BUILD), whose play folder it is then"
  [ -z "$(find "${player}" -type l)" ] || fail "play.sh linked the player's folder into the build's data"
  [ ! -e "${player}/depot.r3x" ] || fail "play.sh left the copy it could not make"
  # A play folder that cannot be written: immutable (root cannot write it either), or not the
  # user's to write (root's, to another user; one's own without its write permission): the cause
  # said, and what mends it. Each row: the kind, and the reason with its cause and mend.
  trap 'chattr -i "${player}" 2> /dev/null; rm -rf "${folder}"' EXIT
  as=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "${folder}"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  user="$("${as[@]}" id -un)"
  rows=(
    "immutable|Operation not permitted: the folder is immutable or append-only, which lsattr -d shows): the folder is never linked to the build's data instead, so the run stops: chattr -i -a ${player} (as root)"
    "permissions|Permission denied: the user ${user} lacks the permission to write there): the folder is never linked to the build's data instead, so the run stops: give the user ${user} that permission (chmod, chown)"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r kind line <<< "${row}"
    rm -rf "${player}"
    mkdir -p "${player}"
    runner=()
    case "${kind}" in
      immutable) chattr +i "${player}" || fail "the test cannot make a play folder that cannot be written (chattr +i)" ;;
      permissions) [ ${#as[@]} -gt 0 ] && runner=("${as[@]}") || chmod 555 "${player}" ;;
    esac
    output="$("${runner[@]}" timeout "${guard}" bash "${repo}/scripts/play.sh" "${build}" 2>&1)"
    status=$?
    chattr -i "${player}"
    [ "${status}" -eq 1 ] || fail "play.sh in a play folder that cannot be written (${kind}): status ${status}: ${output}"
    said "play: the demo's depot.r3x cannot be copied into ${player} (${line}, or play from another build folder (play.sh BUILD), whose play folder it is then"
    [ -z "$(ls -A "${player}")" ] || fail "play.sh wrote in the play folder that cannot be written: $(ls -A "${player}")"
  done
  # A play folder removed while the copy is made (its cp held meanwhile): said as such, with its
  # mend, not as a folder without room.
  rm -rf "${player}" "${folder}/holding"
  mkdir -p "${player}" "${folder}/holding"
  trap 'chattr -i "${player}" 2> /dev/null; end_session; rm -rf "${folder}"' EXIT
  stand_in_held "${folder}/holding" cp "*/depot.amp*"
  start_held "${folder}/holding" "play.sh ended before its cp held it" bash "${repo}/scripts/play.sh" "${build}"
  rm -rf "${player}"
  : > "${folder}/holding/go"
  wait_session_end "the copy into a play folder removed meanwhile"
  [ "${status}" -eq 1 ] || fail "play.sh whose play folder was removed during its copy: status ${status}: ${output}"
  said "play: the demo's depot.amp cannot be copied into ${player} (No such file or directory: the folder is no longer there: it was removed while this run wrote in it): the folder is never linked to the build's data instead, so the run stops: leave the folder in place while a run writes there, or play from another build folder (play.sh BUILD), whose play folder it is then"
  rm -rf "${player}"
  # The copies made, a limit below the size of the test server's long script: said, and the
  # script's own folder removed.
  mkdir -p "${folder}/tmp"
  run play "${build}"
  output="$(ulimit -f 100 && TMPDIR="${folder}/tmp" timeout "${guard}" bash "${repo}/scripts/play.sh" "${build}" 2>&1)"
  status=$?
  [ "${status}" -eq 1 ] || fail "play.sh with its server's script cut short: status ${status}: ${output}"
  grep -q "^play: the test server's script cannot be written in ${folder}/tmp/tmp\.[A-Za-z0-9]* (File too large): make room there (a full disk, or the file-size limit: ulimit -f is 100), or give TMPDIR another folder$" <<< "${output}" ||
    fail "play.sh did not say that its server's script could not be written: ${output}"
  [ -z "$(ls -A "${folder}/tmp")" ] || fail "play.sh left its own folder: $(ls -A "${folder}/tmp")"
  # A TMPDIR that is not there, or a file: refused with status 2, nothing made or copied.
  rm -rf "${build}/play"
  echo "a user's file" > "${folder}/afile"
  for row in "nowhere|No such file or directory" "afile|Not a directory"; do
    TMPDIR="${folder}/${row%|*}" run play "${build}"
    [ "${status}" -eq 2 ] || fail "play.sh with a TMPDIR ${row%|*}: status ${status}: ${output}"
    [ "${output}" = "play: no folder of the script's own can be made in ${folder}/${row%|*} (${row#*|}): give TMPDIR a folder that can be written, or none" ] ||
      fail "play.sh did not say that its TMPDIR ${row%|*} cannot be used: ${output}"
    [ ! -e "${build}/play" ] || fail "play.sh with a TMPDIR ${row%|*} made its play folder: $(ls -A "${build}/play")"
  done
  # The paced measure and the README's check so too, each with its line alone.
  for script in paced-cpu check-readme; do
    arguments=()
    [ "${script}" != paced-cpu ] || arguments=("${build}" 1)
    TMPDIR="${folder}/nowhere" run "${script}" "${arguments[@]}"
    [ "${status}" -eq 2 ] && [ "${output}" = "${script}: no folder of the script's own can be made in ${folder}/nowhere (No such file or directory): give TMPDIR a folder that can be written, or none" ] ||
      fail "${script}.sh did not refuse its TMPDIR nowhere alone with status 2: status ${status}: ${output}"
  done
  # A relative TMPDIR is the folder it names from where the script starts: the game plays, and the
  # script's own folder there is removed at its end.
  mkdir -p "${folder}/relative/tmp"
  cd -- "${folder}/relative"
  TMPDIR=tmp run play "${build}"
  cd - > /dev/null
  [ "${status}" -eq 0 ] || fail "play.sh with a relative TMPDIR: status ${status}: ${output}"
  [ -z "$(ls -A "${folder}/relative/tmp")" ] || fail "play.sh left its own folder in a relative TMPDIR: $(ls -A "${folder}/relative/tmp")"
}

row_soak() {
  # The user's notes written into the soak's demo/ and failed-1/ while it runs (by the stand-in game
  # of its second run, which then plays until the soak is killed outright, with its run, as the
  # out-of-memory killer or a machine that stops ends them).
  soak="${folder}/soak"
  STAND_IN_GAME="[ -d '${soak}/failed-1' ] || exit 0; echo note > '${soak}/demo/notes.txt'; echo note > '${soak}/failed-1/notes.txt'; exec sleep ${guard}" \
    setsid bash "${repo}/scripts/soak.sh" "${build}" 9999999 "${soak}" > "${folder}/soak.out" 2>&1 &
  soaking=$!
  trap 'kill -KILL $(pgrep -s "${soaking}") 2> /dev/null; rm -rf "${folder}"' EXIT
  for _ in $(seq 1 $((guard * 10))); do
    [ -e "${soak}/failed-1/notes.txt" ] && [ -e "${soak}/demo/notes.txt" ] && break
    kill -0 "${soaking}" 2> /dev/null || break
    sleep 0.1
  done
  kill -KILL $(pgrep -s "${soaking}") 2> /dev/null
  wait "${soaking}" 2> /dev/null
  [ -e "${soak}/failed-1/notes.txt" ] || fail "the soak's second run did not start: $(cat "${folder}/soak.out")"
  # The next soak takes the folder of the soak killed outright, and leaves the notes as they are:
  # failed-1, which holds one, is not made anew for its failed run.
  run soak "${build}" 1 "${soak}"
  [ "${status}" -eq 1 ] && grep -q "^run 1: failed: " <<< "${output}" ||
    fail "a soak after one killed outright did not play: status ${status}: ${output}"
  said "run 1: ${soak}/failed-1 is there already, not made by this soak: the run's logs are not kept there"
  said "kept:          the last run's files in ${soak}/demo; of each failed run (1) its output, logs, barf.txt and last frame in ${soak}/failed-RUN, but for run 1, whose folder of that name was there already and not made by this soak"
  [ "$(cat "${soak}/failed-1/notes.txt")" = note ] && [ "$(cat "${soak}/demo/notes.txt")" = note ] ||
    fail "the user's notes were not kept: ${output}"
  [ "$(ls -A "${soak}/failed-1")" = notes.txt ] || fail "failed-1 holds more than the note: $(ls -A "${soak}/failed-1")"

  # A soak killed outright alone (its process, as the out-of-memory killer ends it) while its run's
  # game plays: its guard stops the run, with its game and test server, and lists the files the
  # run made as the soak's; the next soak takes the folder and removes them, keeping none as a
  # user's.
  soak="${folder}/killed"
  rm -f "${folder}/playing"
  STAND_IN_GAME="echo frame > frame.png; touch '${folder}/playing'; exec sleep ${guard}" \
    setsid bash "${repo}/scripts/soak.sh" "${build}" 9999999 "${soak}" > "${folder}/soak.out" 2>&1 &
  soaking=$!
  wait_playing "${soaking}" soak.sh "${folder}/soak.out"
  kill -KILL "${soaking}"
  wait "${soaking}" 2> /dev/null
  # The guard, the run and its programs hold the soak's folder until they have ended.
  timeout "${guard}" flock "${soak}" true ||
    fail "the killed soak's run was not stopped: $(ps -o pid=,args= -s "${soaking}")"
  # Ended: gone, or a zombie that the system's reaper has yet to take.
  left="$(ps -o pid=,stat=,args= -s "${soaking}" | awk '$2 !~ /^Z/')"
  [ -z "${left}" ] || fail "left running: ${left}"
  output="$(cat "${folder}/soak.out")"
  said "soak: killed: the run of the demo is stopped, its files listed in ${soak}/.soak"
  grep -qx demo/frame.png "${soak}/.soak" || fail "the killed run's frame.png is not listed: $(cat "${soak}/.soak")"
  run soak "${build}" 1 "${soak}"
  [ "${status}" -eq 1 ] && grep -q "^run 1: failed: " <<< "${output}" ||
    fail "a soak after one killed alone did not play: status ${status}: ${output}"
  [ ! -e "${soak}/demo/frame.png" ] && [ -e "${soak}/demo/server.log" ] && [ ! -e "${soak}/demo/server.1.log" ] ||
    fail "the killed run's files were kept as a user's: $(ls -A "${soak}/demo")"

  # A soak killed outright in its set-up, as it makes its demo folder (a stand-in of mkdir holds
  # it): its guard says that it was killed, and no more, and removes the soak's own folder.
  mkdir -p "${folder}/set-up" "${folder}/set-up-tmp"
  stand_in_held "${folder}/set-up" mkdir "'-- '*/set-up-soak/demo"
  start_held "${folder}/set-up" "soak.sh ended before it made its demo folder" \
    env TMPDIR="${folder}/set-up-tmp" bash "${repo}/scripts/soak.sh" "${build}" 1 "${folder}/set-up-soak"
  kill -KILL "${session}"
  : > "${folder}/set-up/go"
  wait_session_end "its KILL in its set-up"
  said "soak: killed"
  [ -z "$(ls -A "${folder}/set-up-tmp")" ] ||
    fail "the soak killed in its set-up left its own folder: $(ls -A "${folder}/set-up-tmp")"

  # A soak in a folder whose name holds a pattern's characters takes it again.
  soak="${folder}/so[a]k*"
  run soak "${build}" 1 "${soak}"
  run soak "${build}" 1 "${soak}"
  [ "${status}" -eq 1 ] && grep -q "^run 1: failed: " <<< "${output}" || fail "a soak in ${soak} was not taken again: ${output}"
}

row_soak_failed() {
  # A game that fails, writing a flood of lines: the run's line carries the cause as the run's
  # summary says it, none of the game's lines, and the folder that keeps the run's files.
  soak="${folder}/soak"
  STAND_IN_GAME='for i in $(seq 1 1000); do echo "the game'"'"'s line ${i}"; done >&2; exit 3' \
    run soak "${build}" 1 "${soak}"
  [ "${status}" -eq 1 ] || fail "a soak whose game fails: status ${status}: ${output}"
  line="$(grep '^run 1: failed' <<< "${output}")"
  [[ "${line}" == "run 1: failed: gamehost failed with status 3; status 3, 0 of 3 games drew frames, 0 server faults; "*"; its files are in ${soak}/failed-1" ]] ||
    fail "the failed run's line does not say its cause and its files: ${line}"
  ! grep -q "the game's line" <<< "${line}" || fail "the failed run's line quotes the game: ${line}"
  # Its game sampled never: its peak is unknown, without a unit.
  grep -qxE "run 1 at [0-9]+ s: status 3, peak VmHWM by game unknown" <<< "${output}" ||
    fail "the run's peak is not said unknown: ${output}"
  [ -f "${soak}/failed-1/run.out" ] || fail "the failed run's output is not in ${soak}/failed-1: ${output}"
  # A run that stops before its summary (the folder's check fails), after many long lines: its
  # last three are quoted, each cut at 200 characters.
  long="$(printf 'x%.0s' $(seq 1 300))"
  printf '#!/usr/bin/env bash\nfor i in $(seq 1 50); do echo "problem ${i}: %s"; done\nexit 1\n' "${long}" \
    > "${build}/bin/r3xtool"
  run soak "${build}" 1 "${soak}"
  [ "${status}" -eq 1 ] || fail "a soak whose folder's check fails: status ${status}: ${output}"
  line="$(grep '^run 1: failed' <<< "${output}")"
  [[ "${line}" == "run 1: failed: run-demo: problem 49: ${long:0:178}...; run-demo: problem 50: ${long:0:178}...; run-demo: "*"; status 1, 0 of 3 games drew frames, 0 server faults; no test server started; its files are in ${soak}/failed-1" ]] ||
    fail "the failed run's line does not quote its last lines, bounded: ${line}"
  ! grep -q "problem 48:" <<< "${line}" || fail "the failed run's line quotes more than its last three lines: ${line}"
  # That run wrote nothing in the demo folder, and the soak keeps nothing of it there.
  said "kept:          no file of the last run (it wrote none in ${soak}/demo); of each failed run (1) its output, logs, barf.txt and last frame in ${soak}/failed-RUN"
}

row_soak_refused() {
  # Each refusal of the soak that a build of stand-ins can give, in a FOLDER that holds a user's
  # file: status 2 and the soak's line, and FOLDER (and the folder that would hold a new one), the
  # repository's copy and TMPDIR as they were, each entry's kind, size, mode, time and link.
  export TMPDIR="${folder}/tmp"
  mkdir -p "${TMPDIR}" "${folder}/r"
  # What TMPDIR holds, and the folders given with all they hold.
  listing() {
    {
      find "${folder}/tmp" -mindepth 1
      find "${folder}/r" "${folder}/copy" -printf '%p %y %s %m %T@ %l\n' 2> /dev/null
    } | sort
  }
  # refused LINE ARGUMENT...: the soak given ARGUMENTs is refused with a line that begins with LINE.
  refused() {
    local line="$1" before
    shift
    before="$(listing)"
    run soak "$@"
    [ "${status}" -eq 2 ] || fail "soak.sh $*: status ${status}, not a refusal's 2: ${output}"
    [[ "${output}" == "${line}"* ]] && [ "$(wc -l <<< "${output}")" -eq 1 ] ||
      fail "soak.sh $*: not refused with \"${line}...\": ${output}"
    [ "$(listing)" = "${before}" ] ||
      fail "soak.sh $*, refused, changed what it was given (<: before, >: after): ${output}
$(diff <(echo "${before}") <(listing))"
  }
  soak="${folder}/r/soak"
  mkdir -p "${soak}" "${folder}/r/elsewhere" "${folder}/empty" "${folder}/partial/bin" "${folder}/no-flock"
  mine "${soak}/notes.txt" "${folder}/r/plain" "${folder}/r/elsewhere/notes.txt"
  cp "${build}/bin/gamehost" "${folder}/partial/bin/"
  refused "soak: too many arguments" "${build}" 1 "${soak}" more
  refused "soak: the build folder given is an empty name" "" 1 "${soak}"
  refused "soak: there is no build folder ${folder}/nowhere" "${folder}/nowhere" 1 "${soak}"
  refused "soak: ${folder}/empty holds no programs" "${folder}/empty" 1 "${soak}"
  refused "soak: ${folder}/partial/bin/testserver is missing" "${folder}/partial" 1 "${soak}"
  refused "soak: SECONDS is" "${build}" 0 "${soak}"
  SOAK_GAMES=0 refused "soak: SOAK_GAMES is" "${build}" 1 "${soak}"
  SOAK_RSS_SLACK_MB=x refused "soak: SOAK_RSS_SLACK_MB is" "${build}" 1 "${soak}"
  refused "soak: the FOLDER given is an empty name" "${build}" 1 ""
  # A tool missing from the PATH, which holds every other command of the test's PATH.
  IFS=: read -ra tools <<< "${PATH}"
  while IFS= read -r tool; do
    [ -e "${folder}/no-flock/${tool##*/}" ] || ln -s "${tool}" "${folder}/no-flock/${tool##*/}"
  done < <(find "${tools[@]}" -maxdepth 1 -perm -u+x ! -type d ! -name flock 2> /dev/null)
  PATH="${folder}/no-flock" refused "soak: flock, which this script uses, is not on the PATH" "${build}" 1 "${soak}"
  # FOLDER: in a repository (a copy's), a file, inside a file, immutable, in use.
  source "$(dirname "$0")/scripts_copy.sh"
  copy_scripts
  repo="${folder}/copy" refused "soak: ${folder}/copy/soak is a folder of the repository" "${build}" 1 "${folder}/copy/soak"
  refused "soak: ${folder}/r/plain is not a folder" "${build}" 1 "${folder}/r/plain"
  refused "soak: ${folder}/r/plain/sub is not a folder that" "${build}" 1 "${folder}/r/plain/sub"
  trap 'chattr -i "${soak}" 2> /dev/null; rm -rf "${folder}"' EXIT
  chattr +i "${soak}" || fail "the test cannot make a folder that cannot be written (chattr +i)"
  refused "soak: ${soak} is not a folder that" "${build}" 1 "${soak}"
  chattr -i "${soak}"
  trap 'kill "${hand:-}" 2> /dev/null; rm -rf "${folder}"' EXIT
  hold_as_played_by_hand "${soak}" "${folder}/hand"
  refused "soak: a game played by hand (scripts/play.sh, process ${hand}) is using ${soak}" "${build}" 1 "${soak}"
  kill "${hand}"
  # Its nap, which holds the folder too, ends within a second.
  timeout "${guard}" flock "${soak}" true || fail "the stand-in of play.sh still holds ${soak}"
  # The soak's list, its files and its runs' folder as a user's.
  ln -s "${folder}/r/plain" "${soak}/.soak"
  refused "soak: ${soak}/.soak is a link" "${build}" 1 "${soak}"
  rm "${soak}/.soak"
  mkfifo "${soak}/.soak"
  refused "soak: ${soak}/.soak is a FIFO" "${build}" 1 "${soak}"
  rm "${soak}/.soak"
  mine "${soak}/.soak"
  refused "soak: ${soak}/.soak is a file of other lines" "${build}" 1 "${soak}"
  rm "${soak}/.soak"
  for file in samples.tsv games.tsv run.out frames.txt; do
    mine "${soak}/${file}"
    refused "soak: ${soak}/${file} is not a file a soak made there" "${build}" 1 "${soak}"
    rm "${soak}/${file}"
  done
  mine "${soak}/demo"
  refused "soak: ${soak}/demo is a file" "${build}" 1 "${soak}"
  rm "${soak}/demo"
  ln -s "${folder}/r/elsewhere" "${soak}/demo"
  refused "soak: ${soak}/demo is a link" "${build}" 1 "${soak}"
  rm "${soak}/demo"
  mkfifo "${soak}/demo"
  refused "soak: ${soak}/demo is a FIFO" "${build}" 1 "${soak}"
  rm "${soak}/demo"
  # A TMPDIR not there, for the soak's own folder: FOLDER as it was, and a new one not made.
  TMPDIR="${folder}/r/nowhere" refused "soak: no folder of the script's own can be made in ${folder}/r/nowhere" \
    "${build}" 1 "${soak}"
  TMPDIR="${folder}/r/nowhere" refused "soak: no folder of the script's own can be made in ${folder}/r/nowhere" \
    "${build}" 1 "${folder}/r/new"
}

row_own() {
  # The scripts' own files as a FIFO or a link to a file of the system's (here the test's own).
  echo "the system's file" > "${folder}/system.txt"
  cp "${folder}/system.txt" "${folder}/system.expected"
  # Each row: the script, the folder it plays in, its own file there, and the line that names it
  # (none: the script passes it by, and it stays as it is).
  rows=(
    "soak|own-soak|.soak|soak: FOLDER/.soak is KIND, not a soak's list of its files: it is not the soak's to write, so it stops and leaves the folder as it is: move it away, or give an empty or new FOLDER"
    "run-demo|own-demo|.game-data|"
    "play|play|.game-data|play: FOLDER/.game-data is KIND, not the scripts' list of the files they wrote there: it is not theirs to write, so this run stops and leaves the folder as it is: move it away, or play from another build folder (play.sh BUILD), whose play folder it is then"
    "run-demo|own-trial|.run-demo-trial|"
    "play|play|server.txt|"
    "check-window|build|check-window.log|"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r script where name line <<< "${row}"
    for kind in FIFO link; do
      player="${folder}/${where}"
      [ "${where}" != play ] || player="${build}/play"
      [ "${where}" = build ] || rm -rf "${player}"
      mkdir -p "${player}"
      rm -f "${player}/${name}"
      case "${kind}" in
        FIFO) mkfifo "${player}/${name}" ;;
        link) ln -s "${folder}/system.txt" "${player}/${name}" ;;
      esac
      case "${script}" in
        soak) run soak "${build}" 1 "${player}" ;;
        run-demo) run run-demo "${build}" "${player}" ;;
        play) run play "${build}" ;;
        # The stand-in game opens no window: the check ends there.
        check-window) run check-window "${build}" ;;
      esac
      if [ -n "${line}" ]; then
        expected="${line/FOLDER/${player}}"
        said "${expected/KIND/a ${kind}}"
      fi
      case "${kind}" in
        FIFO) [ -p "${player}/${name}" ] || fail "${script}.sh did not leave the FIFO ${name} as it was: ${output}" ;;
        link) [ -L "${player}/${name}" ] || fail "${script}.sh did not leave the link ${name} as it was: ${output}" ;;
      esac
      cmp -s "${folder}/system.txt" "${folder}/system.expected" ||
        fail "${script}.sh wrote through its ${name} as a link: ${output}"
      # The window's check says where play.sh's output went: the next free name.
      if [ "${script}" = check-window ]; then
        said "check-window: play.sh's output is kept as ${player}/check-window.1.log"
        rm "${player}/check-window.1.log"
      fi
    done
  done
  rm -f "${build}/check-window.log"
  # A BUILD that cannot be written (immutable, as root cannot write it either): play.sh's output is
  # kept in the play folder, and that is said.
  rm -rf "${build}/play"
  mkdir "${build}/play"
  trap 'chattr -i "${build}" 2> /dev/null; rm -rf "${folder}"' EXIT
  chattr +i "${build}" || fail "the test cannot make a build folder that cannot be written (chattr +i)"
  run check-window "${build}"
  chattr -i "${build}"
  said "check-window: ${build} cannot take play.sh's output (Operation not permitted: the folder is immutable or append-only, which lsattr -d shows): it is kept as ${build}/play/check-window.log: chattr -i -a ${build} (as root)"
  [ -s "${build}/play/check-window.log" ] || fail "play.sh's output was not kept in the play folder: ${output}"
  rm -rf "${build}/play"
  # The window's check while a game played by hand, or another window check, holds the play
  # folder (a stand-in of play.sh that holds it as the script does): the holder is named, and the
  # check stops before it starts or writes anything.
  trap 'kill "${hand:-}" 2> /dev/null; chattr -i "${build}" 2> /dev/null; rm -rf "${folder}"' EXIT
  rows=("play|a game played by hand (scripts/play.sh, process PID)"
    "check-window|the window's check (scripts/check-window.sh, process PID)")
  for row in "${rows[@]}"; do
    IFS='|' read -r holder line <<< "${row}"
    hold_as_played_by_hand "${build}/play" "${folder}/hand" "${holder}"
    before="$(ls -A "${build}" "${build}/play")"
    run check-window "${build}"
    kill "${hand}"
    wait "${hand}"
    [ "${status}" -eq 1 ] || fail "check-window.sh beside ${line}: status ${status}: ${output}"
    said "check-window: ${line/PID/${hand}} is using ${build}/play: this one stops and leaves it as it is"
    [ "$(ls -A "${build}" "${build}/play")" = "${before}" ] || fail "check-window.sh beside ${line} wrote: ${output}"
    rm -rf "${build}/play"
  done
  # A folder at a name the demo writes in the build's own demo folder: named, and the run stops.
  mkdir "${build}/demo/config.dat"
  run run-demo "${build}"
  [ "${status}" -eq 1 ] || fail "run-demo.sh beside a folder config.dat in the build's demo folder: status ${status}: ${output}"
  said "run-demo: ${build}/demo/config.dat is a folder, at a name where the demo's run or its game writes a file: the build's demo folder holds their files only: move it away"
  rmdir "${build}/demo/config.dat"
  # A list of other lines: named, and the script stops, touching nothing.
  rm -rf "${build}/play"
  mkdir -p "${build}/play"
  mine "${build}/play/.game-data"
  run play "${build}"
  [ "${status}" -eq 1 ] || fail "play.sh beside a .game-data of other lines: status ${status}: ${output}"
  said "play: ${build}/play/.game-data is a file of other lines, not the scripts' list of the files they wrote there: it is not theirs to write, so this run stops and leaves the folder as it is: move it away, or play from another build folder (play.sh BUILD), whose play folder it is then"
  unchanged "${build}/play/.game-data"
  [ "$(ls -A "${build}/play")" = .game-data ] || fail "play.sh wrote beside a .game-data of other lines: $(ls -A "${build}/play")"
  # A list that is a hard link of a player's file, empty or of the list's lines: named, and the
  # script stops, adding no line to it and leaving the folder as it is, the links into the build's
  # data that earlier versions made there too.
  for lines in "" "depot.r3x -"; do
    rm -rf "${build}/play"
    mkdir -p "${build}/play"
    if [ -n "${lines}" ]; then echo "${lines}"; fi > "${folder}/linked-list"
    cp "${folder}/linked-list" "${folder}/linked-list.expected"
    ln "${folder}/linked-list" "${build}/play/.game-data"
    ln -s "${build}/demo/depot.r3x" "${build}/play/depot.r3x"
    ln -s "${build}/demo/zq000000.bmp" "${build}/play/zq000000.bmp"
    run play "${build}"
    [ "${status}" -eq 1 ] || fail "play.sh beside a .game-data that is a hard link: status ${status}: ${output}"
    said "play: ${build}/play/.game-data is a file of other names too (a hard link), not the scripts' list of the files they wrote there: it is not theirs to write, so this run stops and leaves the folder as it is: move it away, or play from another build folder (play.sh BUILD), whose play folder it is then"
    cmp -s "${folder}/linked-list" "${folder}/linked-list.expected" || fail "play.sh wrote into a .game-data that is a hard link: $(cat "${folder}/linked-list")"
    [ "$(ls -A "${build}/play" | paste -sd ' ')" = ".game-data depot.r3x zq000000.bmp" ] && [ -L "${build}/play/depot.r3x" ] &&
      [ -L "${build}/play/zq000000.bmp" ] || fail "play.sh refused beside a .game-data that is a hard link changed the folder: $(ls -lA "${build}/play")"
  done
  rm -rf "${build}/play" "${folder}/linked-list" "${folder}/linked-list.expected"
}

row_player() {
  # A player's files at the names the demo writes, before and after a refused run (a pack of the
  # player's that lacks the world, named as the player's): each stays as it is, and the run keeps
  # its own at the next free name.
  player="${folder}/player"
  mkdir -p "${player}"
  mine "${player}/depot.r3x"
  STAND_IN_NO_WORLD=1 run run-demo "${build}" "${player}"
  [ "${status}" -eq 1 ] || fail "run-demo.sh with the player's pack that lacks the world: status ${status}: ${output}"
  said "run-demo: ${player}/depot.r3x is the player's own, not a copy of the demo's data, so building the data does not mend it: mend it, or remove it (the demo's is then copied in its place)"
  ! grep -q "build the demo's data again" <<< "${output}" || fail "building the demo's data was given as the mend: ${output}"
  unchanged "${player}/depot.r3x"
  [ "$(ls -A "${player}")" = depot.r3x ] || fail "the refused run left files: $(ls -A "${player}")"
  rm "${player}/depot.r3x"
  mine "${player}/frame.png" "${player}/frontend.log" "${player}/server.log" "${player}/config.dat.demo"
  # The game writes its configuration, the last frame and a file beside them, as a recording of
  # its sound would be; it reads the player's key bindings only up to 1 MiB.
  head -c 1048577 /dev/zero > "${player}/control.dat"
  game='echo the demo > config.dat; echo frame > frame.png; echo sound > mix.raw; [ ! -e control.dat ] || echo read > read.txt'
  for _ in 1 2; do
    STAND_IN_GAME="${game}" run run-demo "${build}" "${player}"
    unchanged "${player}/frame.png" "${player}/frontend.log" "${player}/server.log" "${player}/config.dat.demo"
  done
  said "run-demo: ${player}/control.dat is not a readable file of at most 1 MiB: the demo's game plays without it"
  said "last frame:    ${player}/frame.2.png"
  [ ! -e "${player}/read.txt" ] || fail "the game read key bindings over 1 MiB"
  for name in frame.1.png frame.2.png frontend.1.log frontend.2.log server.1.log server.2.log \
    config.dat.1.demo config.dat.2.demo mix.raw mix.1.raw; do
    [ -e "${player}/${name}" ] || fail "the run's ${name} is not kept: $(ls -A "${player}")"
  done
  grep -qx "the demo" "${player}/config.dat.2.demo" || fail "the demo's configuration is not config.dat.2.demo"
  ! grep -q "holds files the run did not make\|is not a folder where" <<< "${output}" || fail "a run's file was not its own: ${output}"
  # The demo's data is read where it is: neither a copy nor a link of it is made in the folder.
  [ -z "$(find "${player}" -mindepth 1 \( -type l -o -name '*.r3x' -o -name '*.amp' -o -name '.*' \))" ] ||
    fail "the run made copies, links or folders in the player's folder: $(ls -A "${player}")"
  # The frame file that ARENA_FRAME_FILE names, where a file, a link or a FIFO of the player's
  # stands: none is written or replaced, the frame kept at the next free name; a free name takes it.
  mine "${player}/photo.png"
  ln -s photo.png "${player}/link.png"
  mkfifo "${player}/pipe.png"
  for name in photo.png link.png pipe.png free.png; do
    STAND_IN_GAME='echo frame > "${ARENA_FRAME_FILE}"' ARENA_FRAME_FILE="${name}" run run-demo "${build}" "${player}"
    [ "${name}" = free.png ] && kept="${player}/free.png" || kept="${player}/${name%.png}.1.png"
    said "last frame:    ${kept}"
    grep -qx frame "${kept}" || fail "the frame is not ${kept}"
  done
  unchanged "${player}/photo.png"
  [ "$(readlink "${player}/link.png")" = photo.png ] || fail "the player's link.png is not the link it was"
  [ -p "${player}/pipe.png" ] || fail "the player's pipe.png is not the FIFO it was"

  # A folder that the run's user cannot write (root's, to another user): said, and the run stops.
  locked="${folder}/locked"
  mkdir -p "${locked}"
  as=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "${folder}"
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    chmod 555 "${locked}"
  fi
  output="$("${as[@]}" timeout "${guard}" bash "${repo}/scripts/run-demo.sh" "${build}" "${locked}" 2>&1)"
  status=$?
  [ "${status}" -eq 1 ] || fail "run-demo.sh in a folder it cannot write: status ${status}: ${output}"
  said "run-demo: ${locked} is not a folder that $("${as[@]}" id -un) can make, read and write: the run keeps its logs and the game's files there: give a folder of your own for FOLDER"

  # The play folder: the player's server.txt and server.log stay as they are, before and after a
  # run refused (a damaged pack of the player's).
  rm -rf "${build}/play"
  mkdir -p "${build}/play"
  mine "${build}/play/server.txt" "${build}/play/depot.r3x"
  STAND_IN_NO_WORLD=1 run play "${build}"
  [ "${status}" -eq 1 ] || fail "play.sh with a pack that lacks the world: status ${status}: ${output}"
  rm "${build}/play/depot.r3x"
  mine "${build}/play/server.log"
  run play "${build}"
  [ "${status}" -eq 0 ] || fail "play.sh beside the player's server.txt and server.log: status ${status}: ${output}"
  unchanged "${build}/play/server.txt" "${build}/play/server.log"
  said "play: the test server's log is kept as ${build}/play/server.1.log"
}

row_list() {
  # The play folder's copies: a player's file of the same bytes as the scripts' copy is the
  # player's, kept when the build's data changes; the scripts' own copy is copied afresh.
  rm -rf "${build}/play"
  play="${build}/play"
  run play "${build}"
  # A game without a window is ended by Ctrl-C, which the script says.
  grep -q "^play: the game starts; press Ctrl-C to end the match (the game's log in ${play}, " <<< "${output}" ||
    fail "play.sh without a window did not say that Ctrl-C ends the match: ${output}"
  cp "${play}/depot.amp" "${folder}/depot.amp"
  rm "${play}/depot.amp"
  mv "${folder}/depot.amp" "${play}/depot.amp"
  before="$(cksum < "${play}/depot.amp")"
  echo "built again" >> "${build}/demo/depot.amp"
  echo "built again" >> "${build}/demo/depot.r3x"
  run play "${build}"
  [ "$(cksum < "${play}/depot.amp")" = "${before}" ] || fail "the player's depot.amp of the copy's bytes was taken for the copy"
  cmp -s "${play}/depot.r3x" "${build}/demo/depot.r3x" || fail "the scripts' copy of depot.r3x was not copied afresh"
  # A player's own link into the build's data, of another name, stays; one named as the file it
  # leads to, as earlier runs made them, is replaced by a copy.
  rm "${play}/Equip.r3x"
  ln -s "${build}/demo/Equip.r3x" "${play}/Equip.r3x"
  ln -s "${build}/demo/Equip.r3x" "${play}/mine.r3x"
  run play "${build}"
  [ -L "${play}/mine.r3x" ] || fail "the player's own link mine.r3x was removed: ${output}"
  [ -f "${play}/Equip.r3x" ] && [ ! -L "${play}/Equip.r3x" ] || fail "an earlier run's link Equip.r3x was not replaced by a copy"
  # Cut short while it copies the demo's data into a new play folder: held (a stand-in that takes
  # no signal) in the copy of depot.amp, or once depot.r3x is copied, at its sum for the list, and
  # Ctrl-C sent to its group meanwhile, or KILL to the script alone (the held copy or sum then
  # finishes after it). Every file it leaves there is listed as the scripts' own (a copy left
  # unfinished, under its hidden name, as being copied), and the next run renews the copies and
  # removes the unfinished one.
  source "${repo}/scripts/lib/own_file.sh"
  source "${repo}/scripts/lib/game_folder.sh"
  trap 'end_session; rm -rf "${folder}"' EXIT
  mkdir -p "${folder}/holding"
  local held program pattern signal file left
  for held in "cp|*/depot.amp*|INT" "cksum|*|INT" "cp|*/depot.amp*|KILL" "cksum|*|KILL"; do
    IFS='|' read -r program pattern signal <<< "${held}"
    rm -rf "${play}" "${folder}/holding"/* "${folder}/own-tmp"
    mkdir "${folder}/own-tmp"
    stand_in_held "${folder}/holding" "${program}" "${pattern}"
    start_held "${folder}/holding" "play.sh ended before its ${program} held it" \
      env TMPDIR="${folder}/own-tmp" bash "${repo}/scripts/play.sh" "${build}"
    if [ "${signal}" = INT ]; then
      kill -INT -- "-${session}"
      : > "${folder}/holding/go"
      wait_session_end "the Ctrl-C in its ${program}"
      [ "${status}" -eq 130 ] || fail "play.sh interrupted in its ${program}: status ${status}: ${output}"
    else
      # Its guard, which the KILL does not reach, says so and removes the script's own folder.
      kill -KILL "${session}"
      : > "${folder}/holding/go"
      wait_session_end "its KILL in its ${program}"
      said "play: killed"
    fi
    [ -z "$(ls -A "${folder}/own-tmp")" ] ||
      fail "play.sh cut short by ${signal} in its ${program} left its own folder: $(ls -A "${folder}/own-tmp")"
    for file in "${play}"/* "${play}"/.[!.]*; do
      [ -e "${file}" ] && [ "${file##*/}" != .game-data ] || continue
      game_copy "${play}" "${file##*/}" || [ "$(own_entry "${play}" "${file##*/}")" = "${file##*/} copying" ] ||
        fail "play.sh cut short by ${signal} in its ${program} left ${file} unlisted: $(cat "${play}/.game-data" 2> /dev/null)"
    done
    echo "built again" >> "${build}/demo/depot.amp"
    echo "built again" >> "${build}/demo/depot.r3x"
    run play "${build}"
    cmp -s "${play}/depot.r3x" "${build}/demo/depot.r3x" && cmp -s "${play}/depot.amp" "${build}/demo/depot.amp" ||
      fail "the copies left by play.sh cut short by ${signal} in its ${program} were not copied afresh: ${output}"
    left="$(cd "${play}" && ls -d .[!.]* | grep -vxF .game-data)"
    [ -z "${left}" ] || fail "the copy left unfinished by play.sh cut short by ${signal} in its ${program} stays after the next run: ${left}"
  done
  rm -rf "${play}"
}

row_hup() {
  # A HUP, twice, while the game plays (the stand-in game takes a second to end at its TERM): the
  # script ends as at Ctrl-C, its game stopped and the player's configuration as it was. A soak
  # whose game does not end at its TERM (the run of the demo kills it 10 s later) waits for that
  # run's end, which leaves no folder of the run's.
  # Each row: the script, the folder where its game plays, its arguments, the line it ends with,
  # and the seconds its game takes to end at its TERM.
  rows=(
    "run-demo|${folder}/hup-demo|${build} ${folder}/hup-demo|result:        interrupted: the game and the test server are stopped|1"
    "soak|${folder}/hup-soak/demo|${build} 9999999 ${folder}/hup-soak|result:        interrupted|1"
    "play|${build}/play|${build}|play: interrupted: the game and the test server are stopped|1"
    "soak|${folder}/hup-slow-soak/demo|${build} 9999999 ${folder}/hup-slow-soak|result:        interrupted|30"
  )
  rm -rf "${build}/play"
  for row in "${rows[@]}"; do
    IFS='|' read -r script where arguments line ends <<< "${row}"
    # Naps of a tenth of a second: a game killed outright leaves no long nap running.
    game="nap() { for _ in \$(seq 1 \$((\$1 * 10))); do sleep 0.1; done; }
      trap 'nap ${ends}; exit 0' TERM; touch '${folder}/playing'; nap ${guard}"
    # A soak's folder holds only what soaks wrote.
    [ "${script}" = soak ] || { mkdir -p "${where}" && mine "${where}/config.dat"; }
    rm -f "${folder}/playing"
    STAND_IN_GAME="${game}" bash "${repo}/scripts/${script}.sh" ${arguments} > "${folder}/hup.out" 2>&1 &
    running=$!
    wait_playing "${running}" "${script}.sh" "${folder}/hup.out"
    kill -HUP "${running}"
    sleep 0.3
    kill -HUP "${running}" 2> /dev/null
    wait "${running}"
    status=$?
    output="$(cat "${folder}/hup.out")"
    [ "${status}" -eq 130 ] || fail "${script}.sh at a HUP: status ${status}, expected 130: ${output}"
    said "${line}"
    [ "${script}" = soak ] || unchanged "${where}/config.dat"
    [ -z "$(find "${where}" -maxdepth 1 -name '.run-demo-*')" ] || fail "${script}.sh left a folder of its own: ${output}"
  done

  # A game killed outright (KILL, the out-of-memory killer): the demo's result and playing by hand
  # say how it ended, in the scripts' words, not bash's ("line N: PID Killed ...").
  rows=("run-demo|result:        gamehost was killed by signal KILL (status 137)|${folder}/killed-demo"
    "play|play: the game was killed by signal KILL (status 137)|")
  for row in "${rows[@]}"; do
    IFS='|' read -r script line arguments <<< "${row}"
    STAND_IN_GAME='echo "the game'"'"'s line" >&2; kill -KILL $$' ARENA_DISPLAY=headless \
      run "${script}" "${build}" ${arguments}
    [ "${status}" -eq 137 ] || fail "${script}.sh whose game was killed: status ${status}, expected 137: ${output}"
    said "${line}"
    said "the game's line"
    ! grep -q ' Killed ' <<< "${output}" || fail "${script}.sh whose game was killed: bash's line of it: ${output}"
  done

  # Each script's interruption trap, armed in a shell that a Ctrl-C, TERM or HUP reaches during
  # the first of two command substitutions of one command: bash runs the trap inside its parse of
  # the second, and the trap still ends the shell with status 130, not with bash's "unexpected EOF
  # while looking for matching `)'" (status 2). The functions the traps call stand in as nothing.
  mkdir -p "${folder}/traps"
  for script in "${repo}"/scripts/*.sh; do
    while IFS= read -r armed; do
      for signal in INT TERM HUP; do
        printf '%s\n' 'stop_all() { :; }; cleanup() { :; }; interrupted() { exit 130; }' "${armed}" \
          'x="$(: > "${TRAPS}/substituting"; exec sleep 600) $(true)"' > "${folder}/traps/trap.sh"
        rm -f "${folder}/traps/substituting"
        TRAPS="${folder}/traps" setsid env --default-signal=INT bash "${folder}/traps/trap.sh" \
          > "${folder}/traps/out" 2>&1 &
        running=$!
        for _ in $(seq 1 $((guard * 10))); do
          [ -e "${folder}/traps/substituting" ] && break
          sleep 0.1
        done
        kill "-${signal}" -- "-${running}"
        wait "${running}"
        status=$?
        [ "${status}" -eq 130 ] ||
          fail "the trap of ${script##*/} (${armed}) at its ${signal} in a command substitution: status ${status}, expected 130: $(cat "${folder}/traps/out")"
      done
    done < <(grep -E "^ *trap .* INT TERM HUP$" "${script}" | grep -v "^ *trap '' ")
  done

  # A TERM or a HUP to the script's process group (a terminal's) while the script naps as it waits
  # for its game (a stand-in of sleep that holds that nap, the script's own): the script's line
  # alone is said, not bash's "Terminated" or "Hangup" of the nap it ended. The window's check,
  # which needs a virtual display and its tools, waits for a game that never opens its window.
  mkdir -p "${folder}/nap"
  printf '%s\n' '#!/usr/bin/env bash' \
    'if [ "$1" = "${NAP}" ] && grep -q "scripts/${NAPPER}\.sh" "/proc/${PPID}/cmdline"; then' \
    '  : > "${NAP_FOLDER}/napping"' '  PATH="${PATH#*:}" exec sleep 600' 'fi' \
    'PATH="${PATH#*:}" exec sleep "$@"' > "${folder}/nap/sleep"
  chmod +x "${folder}/nap/sleep"
  rows=("soak|1|TERM|${build} 9999999 ${folder}/nap-soak|result:        interrupted"
    "soak|1|HUP|${build} 9999999 ${folder}/nap-soak|result:        interrupted")
  if command -v Xvfb xdotool import > /dev/null && /usr/bin/python3 -c "import Xlib" 2> /dev/null; then
    rows+=("check-window|0.2|TERM|${build}|check-window: interrupted: the game, the test server and the display are stopped"
      "check-window|0.2|HUP|${build}|check-window: interrupted: the game, the test server and the display are stopped")
  fi
  for row in "${rows[@]}"; do
    IFS='|' read -r script nap signal arguments line <<< "${row}"
    rm -f "${folder}/nap/napping"
    PATH="${folder}/nap:${PATH}" NAP="${nap}" NAPPER="${script}" NAP_FOLDER="${folder}/nap" \
      STAND_IN_GAME="exec sleep ${guard}" setsid bash "${repo}/scripts/${script}.sh" ${arguments} > "${folder}/nap.out" 2>&1 &
    running=$!
    for _ in $(seq 1 $((guard * 10))); do
      [ -e "${folder}/nap/napping" ] && break
      kill -0 "${running}" 2> /dev/null || break
      sleep 0.1
    done
    [ -e "${folder}/nap/napping" ] || fail "${script}.sh did not nap: $(cat "${folder}/nap.out")"
    kill "-${signal}" -- "-${running}"
    wait "${running}"
    status=$?
    output="$(cat "${folder}/nap.out")"
    [ "${status}" -eq 130 ] || fail "${script}.sh at a ${signal}: status ${status}, expected 130: ${output}"
    said "${line}"
    ! grep -qxE 'Terminated|Hangup' <<< "${output}" || fail "${script}.sh at a ${signal}: bash's line of the nap it ended: ${output}"
  done
}

row_hup_summary() {
  # The game writes the demo's configuration, log and so many captures that the summary's line of
  # them is longer than a terminal holds unread: the summary is still printing when the terminal
  # closes ("now"). It ends by itself, or ("late") once the terminal has closed.
  game='echo "the demo'"'"'s configuration" > config.dat; echo "the demo'"'"'s log" > arena.log; touch zq{10000..17999}.bmp'
  # A stand-in mv that holds the run's moves out of its folder of the game, once the terminal has
  # closed, until the terminal's shell has passed its hangup on: the late HUP then comes while the
  # run moves its files, as it may on a busy machine.
  mkdir -p "${folder}/hold"
  printf '%s\n' '#!/usr/bin/env bash' \
    'if [ -e "${HOLD}/closed" ] && mkdir "${HOLD}/held" 2> /dev/null; then' \
    '  : > "${HOLD}/holding"' \
    '  while [ -e "${HOLD}/holding" ]; do sleep 0.05; done' \
    'fi' \
    'PATH="${PATH#*:}" exec mv "$@"' > "${folder}/hold/mv"
  chmod +x "${folder}/hold/mv"
  # The terminal: the command runs as the foreground job of a shell that leads the terminal's
  # session, as an interactive shell runs it; the terminal is read until the summary starts
  # ("now") or the game starts ("late"), then left unread and closed. The kernel's hangup goes to
  # the shell, which passes it on to the job (at once, or "late": once the run moves its files) and
  # ends, the kernel sending the job the second.
  terminal='
import fcntl, os, pty, select, signal, sys
when, hold, folder, command = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGHUP, signal.SIGCHLD])
shell, master = pty.fork()
if shell == 0:
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, [signal.SIGHUP, signal.SIGCHLD])
        os.execvp(command[0], command)
    os.setpgid(job, job)
    os.tcsetpgrp(0, job)
    # A job that ends before the hangup (a run that failed) ends the shell, and the terminal.
    if signal.sigwait([signal.SIGHUP, signal.SIGCHLD]) == signal.SIGCHLD:
        os._exit(1)
    while when == "late" and not os.path.exists(hold + "/holding"):
        select.select([], [], [], 0.05)
    os.killpg(job, signal.SIGHUP)
    if when == "late":
        os.remove(hold + "/holding")
    os._exit(0)
seen = b""
marker = b"== summary" if when == "now" else b"== gamehost"
while marker not in seen:
    if not select.select([master], [], [], 300)[0]:
        break
    try:
        chunk = os.read(master, 65536)
    except OSError:
        chunk = b""
    if not chunk:
        break
    seen += chunk
sys.stdout.buffer.write(seen)
if marker not in seen:
    sys.exit("the run did not get as far as " + marker.decode())
lock = os.open(folder, os.O_RDONLY)
try:
    fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    sys.exit("the run had ended before the terminal closed")
except BlockingIOError:
    pass
open(hold + "/closed", "w").close()
os.close(master)
os.waitpid(shell, 0)
'
  for when in now late; do
    player="${folder}/hup-summary-${when}"
    mkdir -p "${player}"
    rm -rf "${folder}/hold/closed" "${folder}/hold/held" "${folder}/hold/holding"
    mine "${player}/config.dat" "${player}/arena.log"
    path="${PATH}"
    playing="${game}"
    if [ "${when}" = late ]; then
      path="${folder}/hold:${PATH}"
      playing="while [ ! -e '${folder}/hold/closed' ]; do sleep 0.05; done; ${game}"
    fi
    output="$(STAND_IN_GAME="${playing}" HOLD="${folder}/hold" PATH="${path}" timeout "${guard}" \
      python3 -c "${terminal}" "${when}" "${folder}/hold" "${player}" \
      bash "${repo}/scripts/run-demo.sh" "${build}" "${player}" 2>&1)" || fail "the terminal (${when}): ${output}"
    # The run holds its folder until it and its programs have ended.
    timeout "${guard}" flock "${player}" true || fail "run-demo.sh did not end after the terminal closed (${when})"
    unchanged "${player}/config.dat" "${player}/arena.log"
    [ -z "$(find "${player}" -maxdepth 1 -name '.run-demo-*')" ] ||
      fail "run-demo.sh left its folder of the game when the terminal closed (${when}): ${output}"
    # The player saves, and runs the demo again: the save stays.
    echo "the player's save" > "${player}/config.dat"
    cp "${player}/config.dat" "${folder}/expected/${player#"${folder}/"}/config.dat"
    STAND_IN_GAME="${game}" run run-demo "${build}" "${player}"
    unchanged "${player}/config.dat" "${player}/arena.log"
  done
}

row_in_place() {
  # The player's files of the game, the player's key bindings and capture stay where they are, the
  # same files (their inodes) with the same contents and no other name (their count of links), at a
  # moment while the demo's game plays and after the script and the game are killed outright (KILL
  # to every process of the run).
  player="${folder}/in-place"
  mkdir -p "${player}"
  names=(config.dat config.dat.bad arena.log barf.txt control.dat zq000000.bmp depot.r3x load.bmp)
  mine "${names[@]/#/${player}/}"
  # Chat macros the game would wait on: named, and the demo plays without them.
  mkfifo "${player}/macro.dat"
  inodes() { (cd "${player}" && stat -c '%n %i %h' "${names[@]}" 2>&1); }
  before="$(inodes)"
  in_place() {
    [ "$(inodes)" = "${before}" ] || fail "the player's files are not where they were $1: $(inodes)"
    unchanged "${names[@]/#/${player}/}"
    [ -z "$(find "${player}" -maxdepth 1 -name '.run-demo-kept.*')" ] || fail "the player's files were set aside $1"
  }
  rm -f "${folder}/playing"
  # The stand-in game writes its configuration, its log and a capture at the first free number, as
  # the game does, then plays until it is killed.
  files="echo the demo\'s > config.dat; echo the demo\'s > arena.log; cat control.dat >> arena.log; n=0"
  files="${files}; while [ -e zq00000\${n}.bmp ]; do n=\$((n + 1)); done; touch zq00000\${n}.bmp"
  game="${files}; touch '${folder}/playing'; exec sleep ${guard}"
  STAND_IN_GAME="${game}" setsid bash "${repo}/scripts/run-demo.sh" "${build}" "${player}" > "${folder}/in-place.out" 2>&1 &
  running=$!
  # A test that fails leaves nothing of the run running.
  trap 'kill -KILL $(pgrep -s "${running}") 2> /dev/null; rm -rf "${folder}"' EXIT
  wait_playing "${running}" run-demo.sh "${folder}/in-place.out"
  output="$(cat "${folder}/in-place.out")"
  in_place "while the game plays"
  # Killed outright, as the out-of-memory killer or a machine that stops ends them.
  kill -KILL $(pgrep -s "${running}") 2> /dev/null
  wait "${running}" 2> /dev/null
  in_place "after the run was killed"
  # A folder of the player's named as a run's: left as it is.
  mkdir "${player}/.run-demo-game.mine"
  mine "${player}/.run-demo-game.mine/config.dat"
  # The next run brings the killed run's files out (its log, its capture at the number it took),
  # then keeps the demo's files under the next free names and its capture at the next free number.
  STAND_IN_GAME="${files}" run run-demo "${build}" "${player}"
  in_place "after the next run"
  unchanged "${player}/.run-demo-game.mine/config.dat"
  said "run-demo: ${player}/.run-demo-game.mine is not a folder where a run's game played (it holds none of the links a run makes there): it is left as it is"
  said "captures:      ${player}/zq000002.bmp"
  said "game log:      ${player}/arena.log.1.demo"
  said "run-demo: ${player}/macro.dat is not a readable file of at most 1 MiB: the demo's game plays without it"
  [ -e "${player}/zq000001.bmp" ] || fail "the killed run's capture was not brought out: $(ls -A "${player}")"
  for name in config.dat.demo config.dat.1.demo; do
    [ "$(cat "${player}/${name}")" = "the demo's" ] || fail "the demo's configuration is not ${name}: ${output}"
  done
  for name in arena.log.demo arena.log.1.demo; do
    grep -qx "the player's control.dat" "${player}/${name}" || fail "the game did not read the player's key bindings: ${output}"
  done
  rm -r "${player}/.run-demo-game.mine"
  [ -p "${player}/macro.dat" ] || fail "the player's macro.dat is not as it was"
  [ -z "$(find "${player}" -maxdepth 1 -name '.run-demo-*')" ] || fail "the run left its folders: $(ls -a "${player}")"

  # The player's files that a run of an earlier version, killed outright, set aside: named, and the
  # run stops, touching nothing; such a folder that is empty is the scripts' own, and removed.
  kept="${player}/.run-demo-kept.AbC123"
  mkdir "${kept}" "${player}/.run-demo-kept.empty"
  mine "${kept}/arena.log"
  listing() { find "${player}" -printf '%P %y %s %T@ %i\n' | sort; }
  before="$(listing)"
  run run-demo "${build}" "${player}"
  [ "${status}" -eq 1 ] || fail "run-demo.sh beside the player's files set aside: status ${status}: ${output}"
  said "run-demo: ${kept} holds the player's files arena.log, which an earlier version of this script set aside in a run ended outright (killed): this run moves no file of the player's, so it stops and leaves the folder as it is: move them back into ${player} by hand (a file of the same name there may be that run's game's), and remove ${kept}"
  [ "$(listing)" = "${before}" ] || fail "the folder changed: $(diff <(echo "${before}") <(listing))"
  rm -r "${kept}"
  run run-demo "${build}" "${player}"
  [ ! -e "${player}/.run-demo-kept.empty" ] || fail "the empty folder of an earlier version's run stayed: ${output}"
}

row_fuzz() {
  # Stand-in fuzz targets that run until they are ended, each writing into its input folder.
  fuzz="${folder}/fuzz"
  mkdir -p "${fuzz}/bin" "${folder}/tmp"
  for name in first second; do
    printf '%s\n' '#!/usr/bin/env bash' "echo \$\$ >> '${folder}/targets'" \
      'while :; do touch "${@: -1}/unit"; sleep 0.1; done' > "${fuzz}/bin/${name}_fuzz"
    chmod +x "${fuzz}/bin/${name}_fuzz"
  done
  TMPDIR="${folder}/tmp" bash "${repo}/scripts/fuzz-smoke.sh" "${fuzz}" 3600 > "${folder}/fuzz.out" 2>&1 &
  running=$!
  for _ in $(seq 1 $((guard * 10))); do
    [ "$(wc -l 2> /dev/null < "${folder}/targets")" = 2 ] && break
    sleep 0.1
  done
  [ "$(wc -l 2> /dev/null < "${folder}/targets")" = 2 ] || fail "the targets did not start: $(cat "${folder}/fuzz.out")"
  kill -TERM "${running}"
  wait "${running}"
  status=$?
  [ "${status}" -eq 130 ] || fail "fuzz-smoke.sh at a TERM: status ${status}: $(cat "${folder}/fuzz.out")"
  for target in $(cat "${folder}/targets"); do
    ! kill -0 "${target}" 2> /dev/null || fail "fuzz-smoke.sh left a target running: $(ps -o args= -p "${target}")"
  done
  [ -z "$(ls -A "${folder}/tmp")" ] || fail "fuzz-smoke.sh left its folder: $(find "${folder}/tmp")"
}

row_kept() {
  play="${build}/play"
  mkdir -p "${folder}/tmp"
  export TMPDIR="${folder}/tmp"
  trap 'chattr -i "${play}" "${build}" 2> /dev/null; rm -rf "${folder}"' EXIT
  # A play folder that cannot be made: in an immutable BUILD, or where a file stands at its name.
  # Each row: how the way is barred, and the cause said after "cannot be made".
  rows=(
    "immutable|in ${build} (Operation not permitted: the folder is immutable or append-only, which lsattr -d shows): chattr -i -a ${build} (as root)"
    "file|(${play} is a file, not a folder): move it away"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r kind cause <<< "${row}"
    rm -rf "${play}"
    case "${kind}" in
      immutable) chattr +i "${build}" || fail "the test cannot make a build folder that cannot be written (chattr +i)" ;;
      file) echo "the player's file" > "${play}" ;;
    esac
    run play "${build}"
    [ "${status}" -eq 1 ] || fail "play.sh with a play folder that cannot be made (${kind}): status ${status}: ${output}"
    said "play: the play folder ${play} cannot be made ${cause}, or play from another build folder (play.sh BUILD), whose play folder it is then"
    run check-window "${build}"
    [ "${status}" -eq 1 ] || fail "check-window.sh with a play folder that cannot be made (${kind}): status ${status}: ${output}"
    said "check-window: the play folder ${play} cannot be made ${cause}, or give another build folder (check-window.sh BUILD)"
    chattr -i "${build}"
    [ "$(ls -A "${build}")" = "bin"$'\n'"demo" ] || [ "${kind}" = file ] || fail "a play folder that cannot be made: made $(ls -A "${build}")"
    [ -z "$(ls -A "${folder}/tmp")" ] || fail "a play folder that cannot be made: left $(ls -A "${folder}/tmp")"
  done
  rm -f "${play}"

  # The play folder made immutable while the game plays: the test server's log stays in play.sh's
  # own folder, alone there, with the server's lines, and that is said.
  immutable="Operation not permitted: the folder is immutable or append-only, which lsattr -d shows"
  STAND_IN_GAME='chattr +i .' run play "${build}"
  chattr -i "${play}"
  [ "${status}" -eq 0 ] || fail "play.sh with a play folder made immutable: status ${status}: ${output}"
  kept="$(sed -n "s|^play: the play folder ${play} cannot take the test server's log (${immutable}): it is kept as \(.*\): chattr -i -a ${play} (as root)$|\1|p" <<< "${output}")"
  [[ "${kept}" == "${folder}/tmp/"*/server.log ]] || fail "play.sh did not say where it kept the test server's log: ${output}"
  grep -qxF "testserver: listening on 127.0.0.1 tcp port 9 (a stand-in)" "${kept}" ||
    fail "the test server's log is not kept as ${kept}: ${output}"
  [ "$(ls -A "${kept%/*}")" = server.log ] || fail "play.sh's folder holds more than the log: $(ls -A "${kept%/*}")"
  [ ! -e "${play}/server.log" ] || fail "play.sh wrote in the play folder made immutable"
  rm -rf "${folder}/tmp" && mkdir "${folder}/tmp"
  # No room for the log in the play folder: play.sh's folder on another file system (/dev/shm, where
  # it is one), so that mv copies the log, and a file-size limit below the log's size, which the
  # game sets on play.sh. The copy that mv could not finish is removed, and the log kept and said.
  if [ -d /dev/shm ] && [ "$(stat -c %d /dev/shm)" != "$(stat -c %d "${folder}")" ]; then
    shm="$(mktemp -d /dev/shm/scripts-own-files.XXXXXX)"
    trap 'chattr -i "${play}" "${build}" 2> /dev/null; rm -rf "${folder}" "${shm}"' EXIT
    STAND_IN_GAME='prlimit --pid "${PPID}" --fsize=10' TMPDIR="${shm}" run play "${build}"
    [ "${status}" -eq 0 ] || fail "play.sh with no room for the test server's log: status ${status}: ${output}"
    kept="$(sed -n "s|^play: the play folder ${play} cannot take the test server's log (File too large): it is kept as \\(.*\\): make room there (a full disk, the file-size limit of ulimit -f)$|\\1|p" <<< "${output}")"
    [[ "${kept}" == "${shm}/"*/server.log ]] || fail "play.sh did not say where it kept the test server's log: ${output}"
    grep -qxF "testserver: listening on 127.0.0.1 tcp port 9 (a stand-in)" "${kept}" ||
      fail "the test server's log is not kept as ${kept}: ${output}"
    [ -z "$(find "${play}" -name 'server*.log')" ] || fail "play.sh left copies of the log: $(ls -A "${play}")"
  fi

  # The window's check while its game, played by hand, makes the play folder and BUILD immutable:
  # its screenshot and play.sh's output (which says where play.sh kept the test server's log) stay
  # in its own folder, alone there, and that is said.
  # Stand-ins of xdotool and import find the game's window once the game plays, show the design
  # screen's green Done button and take the screenshot, then fail the first key.
  mkdir -p "${folder}/window" "${play}"
  printf '%s\n' '#!/usr/bin/env bash' "[ \"\$1\" = search ] && [ -e '${folder}/playing' ] && echo 1" \
    > "${folder}/window/xdotool"
  printf '%s\n' '#!/usr/bin/env bash' \
    'if [ "$2" = root ]; then echo screenshot > "${@: -1}"; else echo "0,0: (0,255,0) #00FF00 lime"; fi' \
    > "${folder}/window/import"
  chmod +x "${folder}/window/xdotool" "${folder}/window/import"
  rm -f "${folder}/playing"
  STAND_IN_GAME="chattr +i . ..; touch '${folder}/playing'; exec sleep ${guard}" PATH="${folder}/window:${PATH}" \
    run check-window "${build}"
  chattr -i "${play}" "${build}"
  [ "${status}" -eq 1 ] || fail "check-window.sh with stand-ins that fail a key: status ${status}: ${output}"
  shot="$(sed -n "s|^check-window: the play folder ${play} cannot take the screenshot window-design.png (${immutable}): it is kept as \\(.*\\): chattr -i -a ${play} (as root)$|\\1|p" <<< "${output}")"
  [[ "${shot}" == "${folder}/tmp/"*/window-design.png ]] || fail "check-window.sh did not say where it kept its screenshot: ${output}"
  said "check-window: neither ${build} nor the play folder ${play} can take play.sh's output (${immutable}): it is kept as ${shot%/*}/check-window.log: chattr -i -a ${play} (as root)"
  grep -qx screenshot "${shot}" || fail "the screenshot is not kept as ${shot}"
  grep -q "^play: the play folder ${play} cannot take the test server's log (${immutable}): it is kept as .*: chattr -i -a ${play} (as root)$" \
    "${shot%/*}/check-window.log" || fail "play.sh's output is not kept as ${shot%/*}/check-window.log: ${output}"
  [ "$(ls -A "${shot%/*}" | paste -sd ' ')" = "check-window.log window-design.png" ] ||
    fail "the check's folder holds more than its screenshot and play.sh's output: $(ls -A "${shot%/*}")"
}

case "${row}" in
  copies | soak | soak_failed | soak_refused | own | player | list | hup | hup_summary | in_place | fuzz | kept) "row_${row}" ;;
  *) fail "no row ${row}" ;;
esac
echo "ok"

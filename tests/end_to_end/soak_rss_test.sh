#!/usr/bin/env bash
# The soak's memory verdict holds at any pace: it judges growth from game to game of one game
# process, every later game against the process's second, never by when a game started.
# - From recorded per-game figures (scripts/lib/rss_growth.sh on games.tsv tables): each case at a
#   quick pace (every game starts within the first minute) and at a slow one (the first game starts
#   after 81 s, as on a machine at a load of 60, each next one 39 s later) gives the same verdict;
#   among them the sanitizer's quarantine filling up from the first game to the second, which is
#   no growth.
# - Through the soak itself, in a build of stand-ins (stand_in_build.sh): a stand-in game process
#   plays three games and takes memory where a case says, each game ending once the soak has
#   sampled it; the soak's verdict follows the process's peak (VmHWM), and memory taken after the
#   last game (the leak check at the process's end) is no game's; the run's line gives each
#   game's peak in MB.
set -uo pipefail
repo="$1"
source "$(dirname "$0")/scratch.sh"
source "${repo}/scripts/lib/rss_growth.sh"

# table PACE FIGURES: a games.tsv whose runs are FIGURES ("88.5,155.4 80,90": a run each, its
# games' peaks in MB, "-" for a game without samples), the games starting at PACE.
table() {
  local pace="$1" figures="$2" run=0 game at=0 peak
  printf 'run\tgame\tstarted_s\tframes\tpeak_vmhwm_kb\n'
  [ "${pace}" = quick ] || at=81
  for process in ${figures}; do
    run=$((run + 1))
    game=0
    for peak in ${process//,/ }; do
      game=$((game + 1))
      [ "${peak}" = - ] || peak="$(awk -v mb="${peak}" 'BEGIN { printf "%d", mb * 1024 }')"
      printf '%d\t%d\t%d\t90\t%s\n' "${run}" "${game}" "${at}" "${peak}"
      if [ "${pace}" = quick ]; then at=$((at + 2)); else at=$((at + 39)); fi
    done
  done
}
# Each case: what it is, the runs' figures, and the verdict (its first word, and for growth the
# game that grew).
cases=(
  "the quarantine fills up from the first game to the second, then stays|88.5,155.4,155.9|yes"
  "two games a process (no later game to judge)|88.5,155.4|unknown"
  "a leak of 10 MB a game|80,90,100,110|no (2 later games against their process's second; the most, run 1 game 4,"
  "growth of exactly the slack|80,90,98|yes"
  "a first game above every later one does not hide growth after the second|150,90,120|no"
  "growth in the second process only|80,90,91 80,90,105|no (2 later games against their process's second; the most, run 2 game 3,"
  "a second game without samples is no reference|80,-,120|unknown"
)
for case in "${cases[@]}"; do
  IFS='|' read -r what figures expected <<< "${case}"
  for pace in quick slow; do
    table "${pace}" "${figures}" > "${folder}/games.tsv"
    verdict="$(rss_growth 8 "${folder}/games.tsv")"
    [[ "${verdict}" == "${expected}"* ]] ||
      fail "${what}, at a ${pace} pace: \"${verdict}\", expected \"${expected} ...\""
  done
done

# The soak itself: a stand-in game process of three games, which takes MB of memory in a game
# (before its end) and after the last game, as a case's row says.
source "$(dirname "$0")/stand_in_build.sh"
build="${folder}/build"
make_stand_in_build "${build}"
# The stand-in game is a shell's process: it takes the game's name, by which the soak finds it.
# take MB: the game process holds MB more (a string of its own).
# played GAME: the game ends once the soak has sampled it at the process's peak so far, and the
# front end reports it.
game='printf gamehost > /proc/$$/comm
take() { local more; printf -v more "%*s" $(($1 * 1048576)) ""; held+="${more}"; }
played() {
  local hwm
  hwm="$(awk "\$1 == \"VmHWM:\" { print \$2 }" /proc/$$/status)"
  until awk -F"\t" -v g="$1" -v h="${hwm}" "\$3 == g && \$5 >= h { f = 1 } END { exit !f }" "${SOAK}/samples.tsv"; do
    sleep 0.1
  done
  echo "ostrel.dll: game $1: the game library returned to the front end (result 1 or 3) after 1.00 s, 90 frames shown" >&2
}
held=""
for g in 1 2 3; do take "${TAKE[g - 1]}"; played "${g}"; done
take "${TAKE[3]}"; sleep 2'
# Each row: what it is, the MB taken in games 1, 2, 3 and after the last, and the verdict's start.
rows=(
  "the quarantine fills up in the second game; the leak check takes more at the end|5 30 0 30|rss flat:      yes ("
  "the third game grows|5 0 20 0|rss flat:      no (1 later games against their process's second; the most, run 1 game 3,"
)
for row in "${rows[@]}"; do
  IFS='|' read -r what taken expected <<< "${row}"
  soak="${folder}/soak"
  rm -rf "${soak}"
  output="$(TAKE="${taken}" SOAK="${soak}" SOAK_GAMES=3 \
    STAND_IN_GAME="TAKE=(\${TAKE}); ${game}" timeout 1200 bash "${repo}/scripts/soak.sh" "${build}" 1 "${soak}" 2>&1)"
  grep -qF -- "${expected}" <<< "${output}" || fail "${what}: expected \"${expected} ...\" in: ${output}"
  grep -qxE "run 1 at [0-9]+ s: status [0-9]+, peak VmHWM by game [0-9.]+ MB, [0-9.]+ MB, [0-9.]+ MB" <<< "${output}" ||
    fail "${what}: the run's line does not give each game's peak in MB: ${output}"
done
echo "ok"

# Sourced: rss_growth SLACK_MB TABLE prints whether the soak's game processes kept their memory
# flat, from TABLE, the soak's games.tsv (a header line, then run, game, started at s, frames,
# peak VmHWM kB or "-", tab-separated): "yes (...)", "no (...)" or "unknown (...)". Each run is
# one game process; a game's figure is the process's peak by the end of that game, so growth is
# judged from game to game of one process: every later game of a process against its second game,
# never its first (which warms up the caches and the sanitizers' pools), and never by when a game
# started. A process grew when a later game's figure lies more than SLACK_MB above its second
# game's; a soak without a process that played a third game is "unknown".
rss_growth() {
  tail -n +2 "$2" | awk -F'\t' -v slack="$1" '
    $5 != "-" { peak[$1, $2] = $5; if ($2 > 2) later[++n] = $1 SUBSEP $2 }
    END {
      for (i = 1; i <= n; ++i) {
        split(later[i], key, SUBSEP)
        if (!((key[1], 2) in peak)) continue
        growth = peak[later[i]] - peak[key[1], 2]
        if (!judged || growth > most) { most = growth; run = key[1]; game = key[2] }
        ++judged
      }
      if (!judged) {
        print "unknown (no game process played a third game beside its second: SOAK_GAMES=3 or more judges it)"
        exit
      }
      printf "%s (%d later games against their process'"'"'s second; the most, run %d game %d, peaks %.1f MB, %+.1f MB over its second game'"'"'s %.1f MB, slack %d MB)\n",
        most <= slack * 1024 ? "yes" : "no", judged, run, game, peak[run, game] / 1024, most / 1024,
        peak[run, 2] / 1024, slack
    }'
}

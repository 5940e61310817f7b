# Sourced: match_story OWN LOG prints the story the player saw, from the test server's log LOG and
# the id OWN (0x...) of the player's tank: "hitters N NAME, ..." (a remote tank by its name,
# anything else by its kind), with how many came while the design screen was still up (before the
# first loadout it gave), and "destroyed ..." with when the tank was destroyed and by whom, in the
# server's seconds from the login.
# A hit that the game reports on its own tank (a recon gun's shell) came when it was reported: the
# server passes it back in a later round, so that its match line may follow a loadout read in the
# same round. The server's own hits (a remote player's) came when its match line says.
match_story() {
  awk -v own="$1" '
    function who(id, kind) {
      if (id in names) return names[id] " (" id ")"
      if (kind == "") return id
      gsub(/[()]/, "", kind); sub(/^KIND_/, "", kind); kind = tolower(kind); gsub(/_/, " ", kind)
      return "the " kind " (" id ")"
    }
    /^match: (player.s )?tank 0x[0-9A-F]* ".*" created$/ {
      id = $0; sub(/^match: (player.s )?tank /, "", id); sub(/ .*/, "", id)
      name = $0; sub(/^[^"]*"/, "", name); sub(/" created$/, "", name); names[id] = name
    }
    $2 == "tcp" && $3 == own && $4 == "MSG_DESIGN_MODE" { left = 1 }
    # A report {tank, damage, sides, hitter, kind} on the own tank, keyed as its match line names it.
    $4 == "MSG_TANK_HIT" && $5 == 20 && sprintf("0x%X", $(NF - 4)) == own {
      key = sprintf("%d 0x%X", $(NF - 3), $(NF - 1)); ++reported[key]
      if (!left) ++reportedEarly[key]
    }
    /^match: hit of .* on the player.s tank / {
      by = who($11, $12); if (!(by in hits)) order[++hitters] = by; ++hits[by]
      # Passed back in the order reported, so the earliest reports are the first answered.
      key = $4 " " $11
      if (reported[key] > 0) {
        --reported[key]
        if (reportedEarly[key] > 0) { --reportedEarly[key]; ++early }
      } else if (!left) {
        ++early
      }
    }
    $2 == "tcp" && $3 == own && $4 == "MSG_TANK_DESTROYED" {
      destroyed = destroyed sep sprintf("at %.1f s after the login, by %s", $1 / 1000, who(sprintf("0x%X", $NF), ""))
      sep = ", "
    }
    END {
      for (i = 1; i <= hitters; ++i) printf "%s%d %s", (i > 1 ? ", " : "hitters "), hits[order[i]], order[i]
      if (early > 0) printf "; %d of them while the design screen was still up", early
      printf "\n"
      print "destroyed " (destroyed == "" ? "no" : "the player\x27s tank " destroyed)
    }' "$2"
}

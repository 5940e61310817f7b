#!/usr/bin/env bash
# Runs probex headless in a scratch folder: as it starts (its report and its problem word as exit
# status), with a frame file it cannot write, with a scripted click of "Ping Server" pinging
# 127.0.0.1 from "ip.dat", and with 127.0.0.1 typed into the server-name box and Enter.
set -uo pipefail
probex="$1"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1

fail() {
  echo "FAIL: $*"
  echo "--- output"
  cat out.txt err.txt
  exit 1
}

"$probex" >out.txt 2>err.txt
status=$?
word=$(sed -n 's/^problem word: 0x\([0-9A-F]*\)$/\1/p' out.txt)
[ -n "$word" ] || fail "no problem word printed"
expected=$((16#$word > 255 ? 255 : 16#$word))
[ "$status" -eq "$expected" ] || fail "exit status $status for problem word 0x$word"
grep -q '^Kelvane System Check$' out.txt || fail "no caption"
grep -q '^1008 OS: Microsoft Windows 95 4.0 (Build: 950)$' out.txt || fail "no OS line"
grep -q '^1044 PING TIME: localhost$' out.txt || fail "no default server name"
# The fixed operating system passes: its icon reads as a word.
grep -q '^1039 icon: pass$' out.txt || fail "no pass icon for the operating system"
if [ "$word" = "000" ]; then
  grep -q '^1028 Comments: Everything seems to be ok.....Start Kelvane$' out.txt ||
    fail "no all-clear"
fi
echo "probex headless: problem word 0x$word, exit status $status"

# A frame file that cannot be written is said once on standard error.
ARENA_FRAME_FILE="$folder/no such folder/frame.png" "$probex" >out.txt 2>err.txt
[ "$(grep -c '^ARENA_FRAME_FILE: cannot write .*/no such folder/frame.png: ' err.txt)" -eq 1 ] ||
  fail "the unwritable frame file is not said once"

# A run's ping of 127.0.0.1: its result (a time and the pass icon), unless the machine forbids
# ICMP sockets to this user, in which case the real ICMP path cannot run.
check_ping() {
  if grep -q '^Probex: UNABLE TO PING!$' err.txt; then
    echo "probex ping ($1): this machine forbids ICMP sockets to this user; the real ICMP path was not run"
    return
  fi
  local result
  result=$(sed -n 's/^1014 PING TIME: //p' out.txt)
  [[ "$result" =~ ^[0-9]+ms$ ]] || fail "ping of 127.0.0.1 ($1) shows '$result'"
  grep -q '^1026 icon: pass$' out.txt || fail "no pass icon for the ping ($1)"
  echo "probex ping of 127.0.0.1 ($1): $result"
}

# The "Ping Server" button's centre in the window's pixels, clicked 100 ms after the start. The
# headless dialog closes when the script has no more events: the last one, at 2 s, leaves
# loopback's ten echoes time enough.
echo "127.0.0.1" >ip.dat
printf '100 mouse_down left 226 409\n120 mouse_up left 226 409\n2000 mouse_move 0 0\n' >click.txt
ARENA_INPUT_SCRIPT=click.txt "$probex" >out.txt 2>err.txt
check_ping "from ip.dat"

# The same ping typed by hand: a click into the server-name box (its centre), Backspace over the
# default "localhost", 127.0.0.1 typed and Enter, which presses the default button "Ping Server".
rm ip.dat
{
  echo "100 mouse_down left 395 408"
  echo "120 mouse_up left 395 408"
  time=200
  for character in $'\b' $'\b' $'\b' $'\b' $'\b' $'\b' $'\b' $'\b' $'\b' 1 2 7 . 0 . 0 . 1 $'\r'; do
    echo "$time char $(printf '%d' "'$character")"
    time=$((time + 10))
  done
  echo "2400 mouse_move 0 0"
} >type.txt
ARENA_INPUT_SCRIPT=type.txt "$probex" >out.txt 2>err.txt
grep -q '^1044 PING TIME: 127.0.0.1$' out.txt || fail "the typed name is not in the box"
grep -q '^1014 PING TIME:$' out.txt && fail "Enter did not start the ping"
check_ping "typed by hand"

# Sourced after scripts/lib/stop_process.sh. A Ctrl-C (or a TERM or HUP sent to the script's
# process group) that comes while bash forks a command substitution can be taken by the child
# before the child drops the script's traps: the script's own trap never runs, and the script runs
# on, or ends without its line. watch_interrupt starts a process in the script's group that those
# signals end as they come and that ends with the script; resend_lost_interrupt, called before the
# script starts what lasts (a game, a display, a run of the demo), sends the script the INT it
# lost once that process has ended while the script runs, so that the script's own trap ends it
# as any Ctrl-C does. The process is no job of the script's (disowned): of a job that a TERM or HUP
# ended, bash says "line N: PID Hangup ..." at the script's end ("[1]+  Hangup ..." while job
# control is on, as in start_guard), beside the script's own line.
watch_interrupt() {
  env --default-signal=INT,TERM,HUP tail -s 0.1 --pid=$$ -f /dev/null < /dev/null > /dev/null 2>&1 &
  interrupt_watch=$!
  disown "${interrupt_watch}"
}
resend_lost_interrupt() {
  if [ -n "${interrupt_watch:-}" ] && process_ended "${interrupt_watch}"; then
    kill -INT $$
  fi
}

# Two copies of the game duel over 127.0.0.1 for two minutes (SOAK_SECONDS),
# both players flown by scripted keys: turning, thrusting and firing, and the
# host restarting the match now and then. Neither program may crash, shots
# must have broken asteroids, the duel must still be on at the end (both
# scoreboards), and each program's resident memory at the end may exceed that
# after the first 20 seconds by at most 10 % plus 5 MB of slack (allocator and
# driver noise). Escape, screen by screen, then ends each program with 0.
source "$(dirname "$0")/lib.sh"

SOAK_SECONDS="${SOAK_SECONDS:-120}"
SETTLE_SECONDS=20
SLACK_KB=5120

HOST_PID=""
JOIN_PID=""
PILOT_PIDS=""
stop_games() {
  local pid
  for pid in $PILOT_PIDS $HOST_PID $JOIN_PID; do kill "$pid" 2>/dev/null || true; done
}
trap 'stop_games; cleanup' EXIT

failed() {
  local side
  for side in host join; do
    [ -f "$WORK/$side/game.log" ] && tail -n 40 "$WORK/$side/game.log" | sed "s/^/  $side: /" >&2
  done
  fail "$@"
}

# pilot WINDOW SECONDS FIRST [RESTART_EVERY]: flies one ship until the time is
# up, cycling through held key combinations from step FIRST; with
# RESTART_EVERY, presses R every that many steps (the host's restart).
pilot() {
  local window="$1" until=$((SECONDS + $2)) step="$3" restart_every="${4:-0}" keys hold
  while [ $SECONDS -lt "$until" ]; do
    case $((step % 6)) in
      0) keys="Left space" hold=0.7 ;;
      1) keys="Up" hold=0.5 ;;
      2) keys="Right space" hold=0.6 ;;
      3) keys="Up space" hold=0.4 ;;
      4) keys="space" hold=0.9 ;;
      5) keys="Left Up" hold=0.3 ;;
    esac
    # shellcheck disable=SC2086 # several keys at once
    timeout 5 xdotool keydown --window "$window" $keys 2>/dev/null || return 0
    sleep "$hold"
    # shellcheck disable=SC2086
    timeout 5 xdotool keyup --window "$window" $keys 2>/dev/null || return 0
    sleep 0.1
    step=$((step + 1))
    if [ "$restart_every" -gt 0 ] && [ $((step % restart_every)) = 0 ]; then
      timeout 5 xdotool keydown --window "$window" r 2>/dev/null || return 0
      sleep 0.15
      timeout 5 xdotool keyup --window "$window" r 2>/dev/null || return 0
    fi
  done
}

both_alive() { kill -0 "$HOST_PID" 2>/dev/null && kill -0 "$JOIN_PID" 2>/dev/null; }

# within_bound EARLY LATE: LATE is at most 10 % plus the slack above EARLY.
within_bound() { awk -v e="$1" -v l="$2" -v s="$SLACK_KB" 'BEGIN { exit !(l <= e * 1.10 + s) }'; }

start_wide_xvfb
start_game_in host 0
HOST_PID=$STARTED_PID
HOST=$STARTED_WINDOW
start_game_in join 1040
JOIN_PID=$STARTED_PID
JOIN=$STARTED_WINDOW
open_netgame_in "$HOST"
open_netgame_in "$JOIN"
host_duel_in "$HOST"
join_duel_in "$JOIN" 127.0.0.1
wait_duel_round "$HOST" "$JOIN" || failed "the round did not begin on both sides"

start=$SECONDS
pilot "$HOST" "$SOAK_SECONDS" 0 40 &
PILOT_PIDS="$!"
pilot "$JOIN" "$SOAK_SECONDS" 3 &
PILOT_PIDS="$PILOT_PIDS $!"

sleep "$SETTLE_SECONDS"
both_alive || failed "a program ended in the first ${SETTLE_SECONDS}s"
host_early=$(vm_rss_kb "$HOST_PID")
join_early=$(vm_rss_kb "$JOIN_PID")

while [ $((SECONDS - start)) -lt "$SOAK_SECONDS" ]; do
  both_alive || failed "a program ended after $((SECONDS - start))s of the duel"
  sleep 1
done
host_late=$(vm_rss_kb "$HOST_PID")
join_late=$(vm_rss_kb "$JOIN_PID")
for pid in $PILOT_PIDS; do wait "$pid" 2>/dev/null || true; done
PILOT_PIDS=""
echo "resident kB after ${SETTLE_SECONDS}s and after ${SOAK_SECONDS}s: host $host_early -> $host_late, joining side $join_early -> $join_late"
within_bound "$host_early" "$host_late" || failed "the host grew from $host_early kB to $host_late kB"
within_bound "$join_early" "$join_late" || failed "the joining side grew from $join_early kB to $join_late kB"

# The pilots really played: the joining side's bullets broke asteroids (the
# host tells it to take them back), and asteroids beyond the first round's
# three (pieces, or a restarted round's) reached the joining side.
grep -q "Unfire sent" "$WORK/host/game.log" || failed "no bullet of the joining side ever hit an asteroid"
grep -q "Asteroid: 3$" "$WORK/join/game.log" || failed "the joining side received no asteroid after the first three"

# Still one duel: both sides show the scoreboard.
wait_duel_round "$HOST" "$JOIN" || failed "the duel was no longer on at the end"

quit_with_escape_in "$HOST"
wait_pid_exit "$HOST_PID" 30
code=$EXIT_CODE
HOST_PID=""
[ "$code" = 0 ] || failed "the host's exit code was $code"
quit_with_escape_in "$JOIN"
wait_pid_exit "$JOIN_PID" 30
code=$EXIT_CODE
JOIN_PID=""
[ "$code" = 0 ] || failed "the joining side's exit code was $code"
echo "PASS"

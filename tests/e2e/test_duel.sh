# Two copies of the game duel over 127.0.0.1 under one X server, each in its
# own scratch folder. One hosts from the network menu, the other joins by
# typing the address; both then show the round beginning with the scoreboard
# and both ships. When the joining player leaves with Escape, the host drops
# the scoreboard and shows its waiting message. Escape, screen by screen, then
# ends each program with exit code 0.
source "$(dirname "$0")/lib.sh"

HOST_PID=""
JOIN_PID=""
stop_games() {
  local pid
  for pid in $HOST_PID $JOIN_PID; do kill "$pid" 2>/dev/null || true; done
}
trap 'stop_games; cleanup' EXIT

failed() {
  local side
  for side in host join; do
    [ -f "$WORK/$side/game.log" ] && sed "s/^/  $side: /" "$WORK/$side/game.log" >&2
  done
  fail "$@"
}

# The ships start at arena (-300, 0) and (300, 0), on both sides.
ship_at() { region_lit "$1" "40x40+$(($2 - 20))+364"; }

start_wide_xvfb
start_game_in host 0
HOST_PID=$STARTED_PID
HOST=$STARTED_WINDOW
start_game_in join 1040
JOIN_PID=$STARTED_PID
JOIN=$STARTED_WINDOW

# "2 Player Netgame" is two steps down the main menu.
for window in "$HOST" "$JOIN"; do
  wait_menu_at_rest_in "$window"
  menu_step_in "$window" Down
  menu_step_in "$window" Down
  press_in "$window" Return
done

# Host: "Host Game", then "Start Server"; the joining side: "Join Game", the
# address typed into "Set Server IP Address", and "Connect To Server".
host_duel_in "$HOST"
kill -0 "$HOST_PID" 2>/dev/null || failed "the host ended when its server started"
join_duel_in "$JOIN" 127.0.0.1

# Both sides show the scoreboard in the top-right corner and both ships.
wait_duel_round "$HOST" "$JOIN" || failed "the round did not begin on both sides"
host_shot="$WORK/round_$HOST.png"
join_shot="$WORK/round_$JOIN.png"
for shot in "$host_shot" "$join_shot"; do
  for x in 212 812; do
    lit=$(ship_at "$shot" $x)
    above "$lit" 15 || failed "no ship at x $x in $(basename "$shot") ($lit% lit)"
  done
done
grep -q "Asteroid: 2" "$WORK/host/game.log" || failed "the host did not announce its asteroids"
grep -q "Asteroid: 2" "$WORK/join/game.log" || failed "the joining side did not receive the asteroids"

# Once past "Round Beginning", the joining player leaves.
wait_under_way "$HOST" "$JOIN"
press_in "$JOIN" Escape
wait_until 30 shows host_waiting_shown host_waiting "$HOST" || failed "the host did not show that the other player quit"

# Escape, screen by screen, ends each program normally.
quit_with_escape_in "$HOST"
wait_pid_exit "$HOST_PID" 30
code=$EXIT_CODE
HOST_PID=""
[ "$code" = 0 ] || failed "the host's exit code was $code"
if kill -0 "$JOIN_PID" 2>/dev/null; then
  quit_with_escape_in "$JOIN"
fi
wait_pid_exit "$JOIN_PID" 30
code=$EXIT_CODE
JOIN_PID=""
[ "$code" = 0 ] || failed "the joining side's exit code was $code"
echo "PASS"

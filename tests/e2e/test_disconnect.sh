# Duels that end without a goodbye, between real copies of the game over
# 127.0.0.1 under one X server:
#  (a) the joining program is killed mid-match: the host drops the scoreboard
#      and shows "Client Quit - Waiting For Player" at once, and a new joining
#      program starts a new round with it;
#  (b) the joining program is stopped (SIGSTOP), so it neither reads nor
#      sends: the host's silence rule drops it within the ten-second timeout
#      plus margin, and the program, continued, finds its host gone;
#  (c) the host is killed mid-match: the joining side drops the scoreboard and
#      shows "Server Quit" / "Press Enter to quit"; Enter goes back to the
#      network menu and Escape, screen by screen, ends the program with 0.
source "$(dirname "$0")/lib.sh"

HOST_PID=""
JOIN_PIDS=""
# A stopped program only dies of SIGKILL, and must be continued for its
# parent's wait to return.
stop_games() {
  local pid
  for pid in $HOST_PID $JOIN_PIDS; do
    kill -CONT "$pid" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
  done
}
trap 'stop_games; cleanup' EXIT

failed() {
  local log
  for log in "$WORK"/*/game.log; do
    [ -f "$log" ] && sed "s/^/  $(basename "$(dirname "$log")"): /" "$log" >&2
  done
  fail "$@"
}

# The joining side's two-line message is narrow: white text in both of its
# lines, below the band of a one-line message, and no scoreboard.
server_quit_shown() {
  ! above "$(duel_scoreboard "$1")" 3 &&
    above "$(region_lit "$1" 100x18+462+388 50%)" 3 &&
    above "$(region_lit "$1" 160x18+432+410 50%)" 3
}

# kill_game PID: SIGKILL, and the program reaped without the shell's notice.
kill_game() {
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}


# wait_for CHECK WINDOW SECONDS: screenshots the window until CHECK accepts
# one; prints the seconds it took, fails after SECONDS.
wait_for() {
  local check="$1" window="$2" limit="$3" start=$SECONDS shot
  while [ $((SECONDS - start)) -lt "$limit" ]; do
    shot=$(screenshot_of "$window" "${check}_$window")
    if "$check" "$shot"; then
      echo $((SECONDS - start))
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# join_new NAME: a new joining program, in the network menu's join page until
# the round has begun with the host. Sets JOIN_PID and JOIN.
join_new() {
  start_game_in "$1" 1040
  JOIN_PID=$STARTED_PID
  JOIN=$STARTED_WINDOW
  JOIN_PIDS="$JOIN_PIDS $JOIN_PID"
  open_netgame_in "$JOIN"
  join_duel_in "$JOIN" 127.0.0.1
  wait_duel_round "$HOST" "$JOIN" || failed "$1 and the host did not begin a round"
}

# Past "Round Beginning" on both sides, so that the match is under way.
mid_match() { wait_under_way "$HOST" "$JOIN"; }

start_wide_xvfb
start_game_in host 0
HOST_PID=$STARTED_PID
HOST=$STARTED_WINDOW
open_netgame_in "$HOST"
host_duel_in "$HOST"
kill -0 "$HOST_PID" 2>/dev/null || failed "the host ended when its server started"

# (a) The joining program dies; the kernel closes its connection at once.
join_new join1
mid_match
kill_game "$JOIN_PID"
took=$(wait_for host_waiting_shown "$HOST" 30) || failed "(a) the host did not show that the killed player quit"
echo "(a) the host showed the quit message after ${took}s"
kill -0 "$HOST_PID" 2>/dev/null || failed "(a) the host ended"
join_new join2
echo "(a) a new player joined and the round began again"

# (b) The joining program stops: its connection stays open but silent.
mid_match
kill -STOP "$JOIN_PID"
took=$(wait_for host_waiting_shown "$HOST" 30) || failed "(b) the host did not drop the silent player"
echo "(b) the host dropped the stopped player after ${took}s"
kill -CONT "$JOIN_PID"
took=$(wait_for server_quit_shown "$JOIN" 30) || failed "(b) the continued player did not see its host gone"
echo "(b) the continued player showed its host gone after ${took}s"
kill_game "$JOIN_PID"

# (c) The host dies in the middle of a match.
join_new join3
mid_match
kill_game "$HOST_PID"
HOST_PID=""
took=$(wait_for server_quit_shown "$JOIN" 30) || failed "(c) the joining side did not show that the host quit"
echo "(c) the joining side showed the server quit after ${took}s"
press_in "$JOIN" Return
wait_menu_at_rest_in "$JOIN"
quit_with_escape_in "$JOIN"
wait_pid_exit "$JOIN_PID" 30
code=$EXIT_CODE
[ "$code" = 0 ] || failed "(c) the joining side's exit code was $code"
echo "PASS"

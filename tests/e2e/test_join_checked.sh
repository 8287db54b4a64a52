# Joining only counts when a host of this game answers. The joining game is
# pointed ("127.0.0.1:PORT" in the address field) first at a loopback port
# that accepts and then says nothing, then at one that answers with bytes of
# another protocol: each time the setup menu says "Could Not Connect To
# Server" within the connect deadline, the console names the reason, and the
# menu is back on its first page. Then a real host is joined and the round
# begins on both sides.
source "$(dirname "$0")/lib.sh"

# The joining game waits at most 3 s; the rest is room for a busy machine.
REPORT_SECONDS=10

HOST_PID=""
JOIN_PID=""
SERVER_PID=""
stop_all() {
  local pid
  for pid in $SERVER_PID $HOST_PID $JOIN_PID; do kill "$pid" 2>/dev/null || true; done
}
trap 'stop_all; cleanup' EXIT

failed() {
  local side
  for side in host join; do
    [ -f "$WORK/$side/game.log" ] && tail -n 30 "$WORK/$side/game.log" | sed "s/^/  $side: /" >&2
  done
  fail "$@"
}

# fake_server MODE: a stranger on a free loopback port, in the background;
# MODE silent accepts nothing itself (the kernel completes the connection)
# and never writes, MODE garbage answers every caller with text. Sets
# SERVER_PID and SERVER_PORT.
fake_server() {
  local port_file="$WORK/fake_$1.port"
  python3 - "$1" "$port_file" <<'EOF' &
import os, socket, sys, threading, time
mode, port_file = sys.argv[1], sys.argv[2]
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(4)
with open(port_file + ".part", "w") as out:
    out.write(f"{listener.getsockname()[1]}\n")
os.replace(port_file + ".part", port_file)
def babble(caller):
    try:
        while True:
            caller.sendall(b"HTTP/1.1 200 OK\r\nServer: not a game\r\n\r\n")
            time.sleep(0.2)
    except OSError:
        pass
while True:
    if mode == "silent":
        time.sleep(1)
        continue
    caller, _ = listener.accept()
    threading.Thread(target=babble, args=(caller,), daemon=True).start()
EOF
  SERVER_PID=$!
  wait_until 30 test -s "$port_file" || failed "the $1 server did not start"
  SERVER_PORT=$(head -n1 "$port_file")
}

# The setup menu's message line at the bottom of the screen is lit.
bottom_message() { above "$(region_lit "$1" 420x30+302+713 50%)" 2; }

# expect_refused WHAT REASON: after "Connect To Server", the joining game
# reports the failure within REPORT_SECONDS and is back on the first page of
# the setup menu; its console names the reason.
expect_refused() {
  local what="$1" reason="$2" start shown=0 shot
  start=$(date +%s.%N)
  while awk -v s="$start" -v n="$(date +%s.%N)" -v l="$REPORT_SECONDS" 'BEGIN { exit !(n - s < l) }'; do
    shot=$(screenshot_of "$JOIN" "refused_$what")
    if bottom_message "$shot"; then
      shown=1
      break
    fi
    sleep 0.2
  done
  [ "$shown" = 1 ] || failed "joining the $what server showed no failure within ${REPORT_SECONDS}s"
  grep -q "$reason" "$WORK/join/game.log" || failed "the console did not say \"$reason\" for the $what server"
  # The first page again: its ring comes to rest with "Host Game" selected.
  wait_menu_at_rest_in "$JOIN"
  ! duel_scoreboard_shown "$JOIN" || failed "a duel screen opened for the $what server"
}

duel_scoreboard_shown() { above "$(duel_scoreboard "$(screenshot_of "$1" board)")" 10; }

start_wide_xvfb
start_game_in host 0
HOST_PID=$STARTED_PID
HOST=$STARTED_WINDOW
start_game_in join 1040
JOIN_PID=$STARTED_PID
JOIN=$STARTED_WINDOW
open_netgame_in "$JOIN"

# Before anything: no message at the bottom of the setup menu.
bottom_message "$(screenshot_of "$JOIN" menu_before)" && failed "the setup menu shows a message before any join"

fake_server silent
join_duel_in "$JOIN" "127.0.0.1:$SERVER_PORT"
expect_refused silent "no greeting"
kill "$SERVER_PID" 2>/dev/null || true
SERVER_PID=""

# Let the first message run out (5 s), so the next one is seen afresh.
no_bottom_message() { ! bottom_message "$1"; }
wait_until 30 shows no_bottom_message menu_cleared "$JOIN" || failed "the first failure's message never went"

fake_server garbage
join_duel_in "$JOIN" "127.0.0.1:$SERVER_PORT"
expect_refused garbage "not this game"
kill "$SERVER_PID" 2>/dev/null || true
SERVER_PID=""

# A real host on the game's own port is joined by its address alone.
open_netgame_in "$HOST"
host_duel_in "$HOST"
kill -0 "$HOST_PID" 2>/dev/null || failed "the host ended when its server started"
join_duel_in "$JOIN" 127.0.0.1
wait_duel_round "$HOST" "$JOIN" || failed "the round did not begin on both sides"

quit_with_escape_in "$JOIN"
wait_pid_exit "$JOIN_PID" 30
code=$EXIT_CODE
JOIN_PID=""
[ "$code" = 0 ] || failed "the joining side's exit code was $code"
quit_with_escape_in "$HOST"
wait_pid_exit "$HOST_PID" 30
code=$EXIT_CODE
HOST_PID=""
[ "$code" = 0 ] || failed "the host's exit code was $code"
echo "PASS"

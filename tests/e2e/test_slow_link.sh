# A whole match over a slow, choppy link. The joining game reaches the host
# through tools/slow_link_proxy.py on loopback, which holds every chunk for
# 100 ms (give or take 30) and passes it on in pieces of 1 to 4 bytes. Both
# games start their duel from the command line, the host with a frag limit of
# 1, and each ship is flown by a computer pilot of normal skill, which aims at
# the other ship as its side's screen shows it. The match then ends on both
# sides, and both scoreboards show the same score: the same two lines, each
# side's own first, with one frag between them.
source "$(dirname "$0")/lib.sh"

PROXY="$(cd "$(dirname "$0")/../.." && pwd)/tools/slow_link_proxy.py"
# Two pilots of normal skill trade a frag in about half a minute; the slow
# link makes their aim at the reported ship a little worse.
MATCH_SECONDS=180
# The frag digit at the end of each line of the scoreboard (printed
# right-aligned at (1018, 6), lines 26 rows apart), and no more: the names are
# the same on both lines, and the rest of a line may lie over one of the
# sky's bright images, or under a wreck that blew up in that corner, neither
# of which moves away.
BOARD_LINE_1=20x26+998+4
BOARD_LINE_2=20x26+998+30
# Pixels in which two pictures of one line may differ: a bright star behind
# the text passes the threshold too. Another digit differs by ~90.
SAME_LINE_PIXELS=30

HOST_PID=""
JOIN_PID=""
PROXY_PID=""
stop_all() {
  local pid
  for pid in $HOST_PID $JOIN_PID; do kill "$pid" 2>/dev/null || true; done
  [ -n "$PROXY_PID" ] && kill "$PROXY_PID" 2>/dev/null || true
}
trap 'stop_all; cleanup' EXIT

failed() {
  local side
  for side in host join; do
    [ -f "$WORK/$side/game.log" ] && tail -n 30 "$WORK/$side/game.log" | sed "s/^/  $side: /" >&2
  done
  [ -f "$WORK/proxy.log" ] && sed 's/^/  proxy: /' "$WORK/proxy.log" >&2
  fail "$@"
}

# Only the white text of a scoreboard line, as a picture to compare.
board_line() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 80% "$3"; }
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" -le "$SAME_LINE_PIXELS" ]; }

python3 "$PROXY" --to 16777 --delay 100 --jitter 30 --piece 4 \
  --port-file "$WORK/proxy.port" --stats-file "$WORK/proxy.stats" >"$WORK/proxy.log" 2>&1 &
PROXY_PID=$!
wait_until 30 test -s "$WORK/proxy.port" || failed "the slow link did not start"
PROXY_PORT=$(head -n1 "$WORK/proxy.port")

start_wide_xvfb
start_game_in host 0 --windowed --host --frag-limit 1 --autopilot normal
HOST_PID=$STARTED_PID
HOST=$STARTED_WINDOW
wait_listening 16777 || failed "the host did not open its port"
start_game_in join 1040 --windowed --join "127.0.0.1:$PROXY_PORT" --autopilot normal
JOIN_PID=$STARTED_PID
JOIN=$STARTED_WINDOW
wait_duel_round "$HOST" "$JOIN" || failed "the round did not begin on both sides over the slow link"

# The host decides the death and the match; the joining side hears of both.
match_over() {
  kill -0 "$HOST_PID" 2>/dev/null && kill -0 "$JOIN_PID" 2>/dev/null || failed "a program ended during the match"
  grep -q "ship died" "$WORK/host/game.log" && grep -q "^Won$" "$WORK/join/game.log"
}
wait_until "$MATCH_SECONDS" match_over || failed "the match did not reach its frag limit of 1 in ${MATCH_SECONDS}s"
[ "$(grep -c "ship died" "$WORK/host/game.log")" = 1 ] || failed "the match went on past its frag limit"

# Both players are "AsteroidsPlayer", so the host's first line (its own
# frags) must equal the joining side's second line and the other way round;
# the two lines of each board differ, by the one frag. The scoreboard stays
# put after the match, but the last messages may still be on the way. A
# wrecked ship's shots stop where they are, and one may stay over a digit for
# good; any disagreement between two boards of 0 and 1 spoils both pairs of
# lines, so one pair that matches, with each board's lines apart, is enough.
boards_agree() {
  local host_shot join_shot first second
  host_shot=$(screenshot_of "$HOST" host_board)
  join_shot=$(screenshot_of "$JOIN" join_board)
  board_line "$host_shot" "$BOARD_LINE_1" "$WORK/host_1.png"
  board_line "$host_shot" "$BOARD_LINE_2" "$WORK/host_2.png"
  board_line "$join_shot" "$BOARD_LINE_1" "$WORK/join_1.png"
  board_line "$join_shot" "$BOARD_LINE_2" "$WORK/join_2.png"
  ! same_picture "$WORK/host_1.png" "$WORK/host_2.png" && ! same_picture "$WORK/join_1.png" "$WORK/join_2.png" ||
    return 1
  same_picture "$WORK/host_1.png" "$WORK/join_2.png" && first=1 || first=0
  same_picture "$WORK/host_2.png" "$WORK/join_1.png" && second=1 || second=0
  [ "$first" = 1 ] && [ "$second" = 1 ] && return 0
  # Only once the shots have had the time to move on does one pair do.
  [ $((SECONDS - BOARDS_SINCE)) -ge 20 ] && [ $((first + second)) = 1 ]
}
BOARDS_SINCE=$SECONDS
wait_until 60 boards_agree || failed "the two scoreboards do not show the same score"

# The link really was slow and choppy: the bytes went through the proxy in
# far more pieces than chunks.
kill "$PROXY_PID" 2>/dev/null || true
wait "$PROXY_PID" 2>/dev/null || true
PROXY_PID=""
read -r _ connections _ chunks _ pieces <"$WORK/proxy.stats" || failed "the slow link left no counts"
echo "slow link: $connections connection(s), $chunks chunks, $pieces pieces"
[ "$connections" -ge 1 ] || failed "the joining game did not go through the slow link"
[ "$pieces" -gt $((chunks * 2)) ] || failed "the stream was not cut into small pieces"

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

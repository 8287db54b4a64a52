# A whole match over a slow, choppy link. The joining game reaches the host
# through tools/slow_link_proxy.py on loopback, which holds every chunk for
# 100 ms (give or take 30) and passes it on in pieces of 1 to 4 bytes. Both
# games start their duel from the command line, the host with a frag limit of
# 1, and each ship is flown by a computer pilot of normal skill, which aims at
# the other ship as its side's screen shows it. The match then ends on both
# sides, and both scoreboards show the score the host decided: each side's
# own frags first.
source "$(dirname "$0")/lib.sh"

PROXY="$(cd "$(dirname "$0")/../.." && pwd)/tools/slow_link_proxy.py"
# Two pilots of normal skill trade a frag in about half a minute; the slow
# link makes their aim at the reported ship a little worse.
MATCH_SECONDS=180
# The frag digit at the end of each line of the scoreboard (printed
# right-aligned at (1018, 6), lines 26 rows apart), and no more: the names are
# the same on both lines.
BOARD_LINE_1=20x26+998+4
BOARD_LINE_2=20x26+998+30
# A line shows 0 when it lights every pixel of the round's first 0 but a few
# (the threshold's edge); a 1 leaves most of them dark.
ZERO_SLACK=4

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

# Only the white text of a scoreboard line, as a picture of 0s and 1s.
board_line() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 80% "$3"; }
lit_pixels() { convert "$1" -format '%[fx:round(mean*w*h)]' info:; }
# Pixels lit in the first picture and dark in the second.
dark_in() { convert "$1" \( "$2" -negate \) -compose Multiply -composite -format '%[fx:round(mean*w*h)]' info:; }

# The 0 as both boards drew it when the round began: the pixels every one of
# their four lines lit. Whatever else lay behind a line (a star, a rock going
# by) only adds light, so it drops out.
learn_zero() {
  local shot
  for shot in "$WORK/round_$HOST.png" "$WORK/round_$JOIN.png"; do
    board_line "$shot" "$BOARD_LINE_1" "${shot%.png}_1.png"
    board_line "$shot" "$BOARD_LINE_2" "${shot%.png}_2.png"
  done
  convert "$WORK"/round_*_[12].png -evaluate-sequence Min "$WORK/zero.png"
  ZERO_PIXELS=$(lit_pixels "$WORK/zero.png")
  [ "$ZERO_PIXELS" -ge 40 ] || failed "the round's scoreboard showed no clear 0 ($ZERO_PIXELS pixels)"
}

# read_line LINE: the line's frags, 0 or 1, or "hidden". After the match a
# wrecked ship's shots, their glowing trails and the rocks stay where they
# are, and may lie over a digit for good. They only add light, so a 0 never
# reads as a 1; but light over most of a digit (more than another 0's worth,
# or over the 0's own strokes where a 1 leaves them dark) hides which it is.
read_line() {
  local dark
  dark=$(dark_in "$WORK/zero.png" "$1")
  if [ "$(lit_pixels "$1")" -gt $((ZERO_PIXELS * 2)) ]; then
    echo hidden
  elif [ "$dark" -le "$ZERO_SLACK" ]; then
    echo 0
  elif [ "$dark" -ge $((ZERO_PIXELS / 2)) ]; then
    echo 1
  else
    echo hidden
  fi
}

# board_shows SIDE OWN OTHER: true when the side's board shows its own frags
# on the first line and the other side's on the second, as far as it can be
# read, and at least one of its lines can.
board_shows() {
  local shot first second
  shot=$(screenshot_of "$(side_window "$1")" "$1_board")
  board_line "$shot" "$BOARD_LINE_1" "$WORK/$1_1.png"
  board_line "$shot" "$BOARD_LINE_2" "$WORK/$1_2.png"
  first=$(read_line "$WORK/$1_1.png")
  second=$(read_line "$WORK/$1_2.png")
  READINGS="$READINGS $1 reads $first, $second;"
  [ "$first" = "$2" ] || [ "$first" = hidden ] || return 1
  [ "$second" = "$3" ] || [ "$second" = hidden ] || return 1
  [ "$first" != hidden ] || [ "$second" != hidden ]
}
side_window() { if [ "$1" = host ]; then echo "$HOST"; else echo "$JOIN"; fi; }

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

# Each death is a frag for the other side. Both ships may die in the one
# frame (they rammed, or shot each other at once), the match's last, for 1
# to 1; the host's log then has the two deaths one after the other.
deaths=$(grep "ship died" "$WORK/host/game.log")
HOST_FRAGS=$(grep -c "^Client ship died$" <<<"$deaths" || true)
JOIN_FRAGS=$(grep -c "^Server ship died$" <<<"$deaths" || true)
case "$deaths" in
  "Server ship died" | "Client ship died") ;;
  "Server ship died"$'\n'"Client ship died")
    grep -xF -A1 "Server ship died" "$WORK/host/game.log" | tail -n1 | grep -qx "Client ship died" ||
      failed "the two deaths came in separate frames: the match went on past its frag limit" ;;
  *) failed "the match went on past its frag limit: $(tr '\n' ',' <<<"$deaths")" ;;
esac

# The last messages may still be on the way to the joining side.
boards_agree() {
  READINGS=""
  board_shows host "$HOST_FRAGS" "$JOIN_FRAGS" && board_shows join "$JOIN_FRAGS" "$HOST_FRAGS"
}
learn_zero
wait_until 60 boards_agree ||
  failed "the scoreboards do not both show $HOST_FRAGS for the host and $JOIN_FRAGS for the joining side:$READINGS"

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

# A practice duel against the normal computer pilot, to one frag, with nobody
# at the keys: the match ends and the screen says who won in the centre, with
# the whole name; mostly the pilot, but a pilot that meets a rock gives the
# idle player the frag now and then (frames in a window last as long as they
# really take, so not even the seed settles it). The duel runs inside the process: at no moment does the game
# listen on a TCP port (the sandbox's network is the game's alone). Enter then
# ends the program with exit code 0.
source "$(dirname "$0")/lib.sh"

# "Computer (normal) wins!" is 236 px wide in the game's font,
# "AsteroidsPlayer wins!" 198 px.
either_winner_shown() { winner_line_is 236 || winner_line_is 198; }

start_xvfb
watch_listening
start_game_with --windowed --practice normal --frag-limit 1
wait_until 180 shows match_over_shown over || fail "the match did not end with the winner's text"
wait_until 30 either_winner_shown ||
  fail "the winner's line is $(cat "$WORK/winner_width") px wide, neither side's whole name (236 or 198 px)"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended by itself"
stop_watching_listening

press Return
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Enter"
echo "PASS"

# A practice duel against the normal computer pilot, to one frag, with nobody
# at the keys: the pilot wins and the screen says so in the centre, with the
# whole name. The duel runs inside the process: at no moment does the game
# listen on a TCP port (the sandbox's network is the game's alone). Enter then
# ends the program with exit code 0.
source "$(dirname "$0")/lib.sh"

# "Computer (normal) wins!" in the game's font.
winner_width=236

start_xvfb
watch_listening
start_game_with --windowed --practice normal --frag-limit 1
wait_until 180 shows match_over_shown over || fail "the match did not end with the winner's text"
wait_winner_line "$winner_width" "Computer (normal) wins!"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended by itself"
stop_watching_listening

press Return
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Enter"
echo "PASS"

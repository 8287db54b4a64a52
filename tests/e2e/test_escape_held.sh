# Escape held to leave a single-player game returns to the main menu, and the
# menu stays although the key is still down; it counts in the menu only once
# it has been let go and pressed again, and then it ends the program with 0.
source "$(dirname "$0")/lib.sh"

still_running() { kill -0 "$GAME_PID" 2>/dev/null || fail "the Escape that left the game also ended the program ($1)"; }

start_xvfb
start_game
start_single_player

xdotool keydown Escape
wait_until 30 menu_at_rest || { timeout 5 xdotool keyup Escape; fail "the held Escape did not bring the menu back"; }
still_running "on the way back"
# Still held: the menu goes on working (it turns for a Down) and stays.
menu_step_in "$WINDOW" Down
still_running "while it was held on the menu"
# Let go: the menu still turns (back up), and stays.
timeout 5 xdotool keyup Escape || true
menu_step_in "$WINDOW" Up
still_running "once it was let go"

press Escape
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after a fresh Escape in the menu"
echo "PASS"

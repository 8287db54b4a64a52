# Escape held to leave a single-player game returns to the main menu, and the
# menu stays although the key is still down; it counts in the menu only once
# it has been let go and pressed again, and then it ends the program with 0.
source "$(dirname "$0")/lib.sh"

start_xvfb
start_game
wait_menu_at_rest
start_single_player

xdotool keydown Escape
back=0
for _ in $(seq 50); do
  kill -0 "$GAME_PID" 2>/dev/null || fail "the Escape that left the game also ended the program"
  menu_at_rest && back=1 && break
  sleep 0.1
done
[ "$back" = 1 ] || { timeout 5 xdotool keyup Escape; fail "the held Escape did not bring the menu back"; }
# Still held for a while on the menu, then let go: the menu must not take it.
sleep 1
timeout 5 xdotool keyup Escape || true
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || fail "the Escape that left the game also ended the program"
menu_at_rest || fail "the menu is gone two seconds after the game was left"

press Escape
wait_exit 10
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after a fresh Escape in the menu"
echo "PASS"

# Down three times selects "Quit"; Enter on it ends the game with exit code 0.
source "$(dirname "$0")/lib.sh"
start_xvfb
start_game
for _ in 1 2 3; do menu_step_in "$WINDOW" Down; done
wait_menu_at_rest
press Return
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after choosing Quit"
echo "PASS"

# Down three times selects "Quit"; Enter on it ends the game with exit code 0.
source "$(dirname "$0")/lib.sh"
start_xvfb
start_game
wait_menu_at_rest
for _ in 1 2 3; do
  press Down 0.2
  sleep 0.2         # the ring starts turning, so no underline for a while
  wait_menu_at_rest
done
press Return
code=$(wait_exit 10)
[ "$code" = 0 ] || fail "exit code $code after choosing Quit"
echo "PASS"

# Down three times selects "Quit"; Enter on it ends the game with exit code 0.
source "$(dirname "$0")/lib.sh"
start_xvfb
start_game
sleep 1.2           # the opening swing is over and the keys' first interval has passed
for _ in 1 2 3; do
  press Down
  sleep 0.4         # a step of the ring takes 25 frames
done
press Return
code=$(wait_exit 10)
[ "$code" = 0 ] || fail "exit code $code after choosing Quit"
echo "PASS"

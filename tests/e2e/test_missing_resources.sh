# Without resource.dat (neither in the working folder nor beside the game) the
# game reports the failure on its console and exits with 0 without waiting,
# since no terminal is attached.
source "$(dirname "$0")/lib.sh"
cp "$GAME" "$WORK/korvane"
mkdir "$WORK/run"
code=0
(cd "$WORK/run" && SDL_VIDEODRIVER=offscreen timeout 20 "$WORK/korvane" </dev/null >"$WORK/game.log" 2>&1) || code=$?
[ "$code" = 0 ] || fail "exit code $code"
grep -q "^Exception caught: " "$WORK/game.log" || fail "no 'Exception caught: ' line"
grep -q "resource.dat" "$WORK/game.log" || fail "the message does not name resource.dat"
echo "PASS"

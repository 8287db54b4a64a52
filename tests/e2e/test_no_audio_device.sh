# With a sound driver that finds no device (ALSA on a machine without a sound
# card, as on a build server), the game draws its menu, says in one line that
# it plays without sound, and passes none of the driver's own complaints on.
# Where a device does exist, the game simply opens it and says nothing.
source "$(dirname "$0")/lib.sh"

code=0
(cd "$WORK" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa timeout 20 "$GAME" --benchmark-frames 3 \
  </dev/null >"$WORK/game.log" 2>&1) || code=$?
[ "$code" = 0 ] || fail "exit code $code"
if grep -q "^No audio device, playing without sound: " "$WORK/game.log"; then
  lines=$(wc -l <"$WORK/game.log")
  [ "$lines" = 1 ] || fail "$lines lines of output instead of the one that says there is no sound"
else
  [ ! -s "$WORK/game.log" ] || fail "output although a sound device was found"
fi
echo "PASS"

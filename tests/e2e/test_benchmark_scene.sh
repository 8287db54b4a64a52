# The busy level-10 benchmark in the real binary, through a cycle's rebuild:
# it says when the first frame is on screen, then how many frames it drew and
# at what rate, and exits with 0. scripts/bench.sh reads exactly these lines.
source "$(dirname "$0")/lib.sh"

code=0
(cd "$WORK" && SDL_VIDEODRIVER=offscreen timeout 60 "$GAME" --windowed --no-vsync --no-sound \
  --benchmark-frames 45 --benchmark-scene busy </dev/null >"$WORK/game.log" 2>&1) || code=$?
[ "$code" = 0 ] || fail "exit code $code"
[ "$(sed -n 1p "$WORK/game.log")" = "first frame shown" ] || fail "the first line is not 'first frame shown'"
grep -Eq '^benchmark: 45 frames in [0-9.]+ ms, [0-9.]+ frames a second$' "$WORK/game.log" ||
  fail "no rate line for the 45 frames"
[ "$(wc -l <"$WORK/game.log")" = 2 ] || fail "more output than the two lines"
echo "PASS"

# A high-score table that cannot be saved does not end the game. Its folder
# is made read-only (for root: a read-only bind mount in a mount namespace of
# the game's own), a recorded game that ends with a new high score is played,
# and then: the console says the table could not be saved, the game runs on
# to the end of the recording and exits with 0, and the old file is unchanged.
# First, a start clears what an interrupted save left, and only that: the
# files beside it that merely look like one are the player's.
source "$(dirname "$0")/lib.sh"

# A run that starts and stops at once, in a folder of leftovers.
mkdir "$WORK/stale"
for name in .highscores.dat.korvane-tmp-Zq81Lm highscores.dat.Zq81Lm highscores.dat.bak highscores.dat.Zq81L scores.txt; do
  echo x >"$WORK/stale/$name"
done
(cd "$WORK/stale" && SDL_VIDEODRIVER=offscreen timeout 30 "$GAME" --benchmark-frames 1 --no-sound </dev/null >"$WORK/game.log" 2>&1) ||
  fail "the short run failed"
left=$(cd "$WORK/stale" && ls -A | tr '\n' ' ')
[ "$left" = "highscores.dat.Zq81L highscores.dat.Zq81Lm highscores.dat.bak scores.txt " ] || fail "left after start: $left"

# The old table: one result of 1 point, so any score that counts makes it.
{ printf '\001\000\000\000\000\000\000\000\001\000\000\000OLD'; head -c 225 /dev/zero; } >"$WORK/highscores.dat"
cp "$WORK/highscores.dat" "$WORK.old-table"
trap 'rm -f "$WORK.old-table"; cleanup' EXIT
touch "$WORK/game.log"

if [ "$(id -u)" = 0 ]; then
  unshare --mount true 2>/dev/null || { echo "SKIP: root, and no mount namespace can be made here"; exit 0; }
  wrapper="$WORK.game"
  cat >"$wrapper" <<WRAPPER
#!/bin/sh
exec unshare --mount --propagation private sh -c 'dir=\$1; shift; mount --bind "\$dir" "\$dir" && mount -o remount,bind,ro "\$dir" && cd "\$dir" && exec "\$@"' sh "\$PWD" "$GAME" "\$@"
WRAPPER
  chmod +x "$wrapper"
  trap 'rm -f "$WORK.old-table" "$wrapper"; cleanup' EXIT
  GAME="$wrapper"
else
  chmod a-w "$WORK/highscores.dat" "$WORK"
  trap 'chmod u+w "$WORK"; rm -f "$WORK.old-table"; cleanup' EXIT
fi

# The recorded game ends with a new high score and the name ACE; it is played
# by the real game, at its recorded pace, on SDL's offscreen display.
REPLAY="$(cd "$(dirname "$0")/../data/replays" && pwd)/clear-level-enter-name.replay"
code=0
(cd "$WORK" && SDL_VIDEODRIVER=offscreen timeout 200 "$GAME" --no-sound --replay "$REPLAY" </dev/null >"$WORK/game.log" 2>&1) || code=$?
[ "$code" = 0 ] || fail "exit code $code: the game did not go on after the failed save"
grep -q "^Exception caught: " "$WORK/game.log" && fail "the failed save was treated as fatal"
grep -q "^High scores could not be saved: " "$WORK/game.log" || fail "the console does not say the table was not saved"
cmp -s "$WORK/highscores.dat" "$WORK.old-table" || fail "the old table file changed"
[ "$(ls "$WORK" | grep -c '^highscores\.dat')" = 1 ] || fail "files were left beside the table: $(ls "$WORK")"
echo "PASS"

# A high-score table that cannot be saved does not end the game. Its folder
# is made read-only (for root: a read-only bind mount in a mount namespace of
# the game's own), a real game is played under Xvfb until it ends with a new
# high score and a name, and then: the console says the table could not be
# saved, the game runs on and exits with 0 when left, and the old file is
# unchanged. (A replay never saves the player's table at all: the unit tests
# of replays hold it to that.)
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

# A real game: turning, thrusting and firing, the ship circles where it is,
# sprays shots that score, and is soon lost among the rocks, three times over. Its name is typed again and again until the end of the game
# takes it; letters and Enter mean nothing in play.
start_xvfb
start_game
start_single_player
xdotool keydown Up
saved_or_not() { grep -q "^High scores could not be saved: " "$WORK/game.log"; }
type_name() {
  saved_or_not && return 0
  press space; press a; press c; press e; press Return
  saved_or_not
}
wait_until 240 type_name || {
  xdotool keyup Up
  screenshot last >/dev/null
  fail "the console does not say the table was not saved"
}
xdotool keyup Up
grep -q "^Exception caught: " "$WORK/game.log" && fail "the failed save was treated as fatal"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended with the failed save"
quit_with_escape_in "$WINDOW"
wait_exit 30
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE: the game did not go on after the failed save"
cmp -s "$WORK/highscores.dat" "$WORK.old-table" || fail "the old table file changed"
[ "$(ls "$WORK" | grep -c '^highscores\.dat')" = 1 ] || fail "files were left beside the table: $(ls "$WORK")"
echo "PASS"

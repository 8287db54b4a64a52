# A high-score table that cannot be saved does not end the game. Its folder
# is made read-only (for root: a read-only bind mount in a mount namespace of
# the game's own), a game is played until it ends with a new high score, and
# then: the table screen says the table could not be saved, the game goes on
# to the menu, the old file is unchanged, and Escape exits with 0.
# First, a start clears what an interrupted save left, and only that.
source "$(dirname "$0")/lib.sh"

# A run that starts and stops at once, in a folder of leftovers.
mkdir "$WORK/stale"
for name in highscores.dat.Zq81Lm highscores.dat.bak highscores.dat.Zq81L scores.txt; do
  echo x >"$WORK/stale/$name"
done
(cd "$WORK/stale" && SDL_VIDEODRIVER=offscreen timeout 30 "$GAME" --benchmark-frames 1 --no-sound </dev/null >"$WORK/game.log" 2>&1) ||
  fail "the short run failed"
left=$(cd "$WORK/stale" && ls | tr '\n' ' ')
[ "$left" = "highscores.dat.Zq81L highscores.dat.bak scores.txt " ] || fail "left after start: $left"

# The old table: one result of 1 point, so any score that counts makes it.
{ printf '\001\000\000\000\000\000\000\000\001\000\000\000OLD'; head -c 225 /dev/zero; } >"$WORK/highscores.dat"
cp "$WORK/highscores.dat" "$WORK.old-table"
trap 'rm -f "$WORK.old-table"; cleanup' EXIT
touch "$WORK/fullscreen.fix" "$WORK/game.log"

if [ "$(id -u)" = 0 ]; then
  unshare --mount true 2>/dev/null || { echo "SKIP: root, and no mount namespace can be made here"; exit 0; }
  wrapper="$WORK.game"
  printf '#!/bin/sh\nexec unshare --mount --propagation private sh -c '\''mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && cd "$1" && exec "$2"'\'' sh "$PWD" "%s"\n' "$GAME" >"$wrapper"
  chmod +x "$wrapper"
  trap 'rm -f "$WORK.old-table" "$wrapper"; cleanup' EXIT
  GAME="$wrapper"
else
  chmod a-w "$WORK/highscores.dat" "$WORK"
  trap 'chmod u+w "$WORK"; rm -f "$WORK.old-table"; cleanup' EXIT
fi

# True when the table screen shows: the long red line under "Accuracy Rounds".
table_shown() {
  local red
  red=$(convert "$1" -crop 100x3+762+124 +repage -fx '(r>0.47&&g<0.31)?1:0' -format '%[fx:mean]' info:)
  above "$red" 0.3
}

start_xvfb
start_game
wait_menu_at_rest
start_single_player
# First shoot for some points, then sweep and thrust without firing until
# the last ship has rammed a rock; after each stretch type a name and Enter,
# which do nothing while the game still runs.
shown=0
for round in $(seq 60); do
  if [ "$round" -le 4 ]; then
    xdotool keydown Left
    for _ in 1 2 3 4 5 6; do press space 0.1; sleep 0.15; done
    xdotool keyup Left
  else
    turn=Left; [ $((round % 2)) = 0 ] && turn=Right
    xdotool keydown Up keydown "$turn"
    sleep 1.5
    xdotool keyup Up keyup "$turn"
  fi
  xdotool type --delay 60 ACE
  press Return
  shot=$(screenshot table)
  if table_shown "$shot"; then shown=1; break; fi
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
done
[ "$shown" = 1 ] || fail "no high-score table after the game"

# Two lines of text between the rows and "Press Enter to continue".
for x in 360 420 480 540 600; do
  above "$(region_lit "$shot" "40x18+$x+622" 50%)" 0 || fail "no message on the table screen at x $x"
done
grep -q "^High scores could not be saved: " "$WORK/game.log" || fail "the console does not say the table was not saved"
cmp -s "$WORK/highscores.dat" "$WORK.old-table" || fail "the old table file changed"
[ "$(ls "$WORK" | grep -c '^highscores\.dat')" = 1 ] || fail "files were left beside the table: $(ls "$WORK")"

press Return 0.5
wait_menu_at_rest
kill -0 "$GAME_PID" 2>/dev/null || fail "the game did not go on after the table"
press Escape
code=$(wait_exit 10)
[ "$code" = 0 ] || fail "exit code $code after Escape in the menu"
cmp -s "$WORK/highscores.dat" "$WORK.old-table" || fail "the old table file changed"
echo "PASS"

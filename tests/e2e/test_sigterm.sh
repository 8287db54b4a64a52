# SIGTERM ends the game as closing its window does, with exit code 0, both on
# the menu and in a game; and an end-to-end script stopped with SIGTERM in the
# middle of its run takes its Xvfb and its game down with it.
source "$(dirname "$0")/lib.sh"

# term_ends_cleanly WHERE: the running game, sent SIGTERM, exits 0 in time.
term_ends_cleanly() {
  kill -TERM "$GAME_PID"
  wait_exit 30
  [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM $1"
}

start_xvfb
start_game
wait_menu_at_rest
term_ends_cleanly "on the menu"
start_game
start_single_player
term_ends_cleanly "in a single-player game"

# The process names below PID, one a line.
names_below() {
  local pid
  for pid in $(descendants "$1" || true); do
    cat "/proc/$pid/comm" 2>/dev/null || true
  done
}

bash "$(dirname "$0")/test_single_player.sh" "$GAME" >"$WORK/inner.log" 2>&1 &
inner=$!
# In the middle of its run: its Xvfb and its game are both up.
inner_running() {
  local names
  kill -0 "$inner" 2>/dev/null || return 0
  names=$(names_below "$inner")
  grep -qx Xvfb <<<"$names" && grep -qx korvane <<<"$names"
}
wait_until 30 inner_running && kill -0 "$inner" 2>/dev/null ||
  fail "the stopped script never had its Xvfb and game running: $(cat "$WORK/inner.log")"
children=$(descendants "$inner" || true)
kill -TERM "$inner"
wait_pid_exit "$inner" 30
code=$EXIT_CODE
[ "$code" = 143 ] || fail "the script stopped with SIGTERM exited with $code"
for pid in $children; do
  if kill -0 "$pid" 2>/dev/null && [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" != Z ]; then
    fail "$(cat "/proc/$pid/comm" 2>/dev/null) (PID $pid) outlived the stopped script"
  fi
done
echo "PASS"

# Enter on the menu starts a single-player game; the ship flies and fires, P
# pauses (the picture freezes) and resumes, the HUD shows its status text and
# shield gauge, a short Escape returns to the menu, and Escape there exits with 0.
source "$(dirname "$0")/lib.sh"

# True when two screenshots taken one after the other are the same picture.
picture_still() {
  screenshot paused >/dev/null
  screenshot paused_again >/dev/null
  [ "$(compare -metric AE "$WORK/paused.png" "$WORK/paused_again.png" null: 2>&1 || true)" = 0 ]
}

# True when the game's picture is no longer the paused one.
picture_moved() {
  [ "$(compare -metric AE "$WORK/paused.png" "$(screenshot resumed)" null: 2>&1 || true)" != 0 ]
}

start_xvfb
start_game
start_single_player

# A stretch of play: the ship thrusts and turns, then fires while turning.
xdotool keydown Up keydown Left
play_for 1
xdotool keyup Up keydown space
play_for 1
xdotool keyup space keyup Left

press p
wait_until 30 picture_still || fail "the picture still changes after P"

# Status text "Korvane", level and score in the top-left corner.
convert "$WORK/paused.png" -crop 160x80+0+0 +repage "$WORK/status.png"
lit=$(lit_percent "$WORK/status.png")
awk -v lit="$lit" 'BEGIN { exit !(lit > 3) }' || fail "no status text in the top-left corner ($lit% lit)"

gauge_shown "$WORK/paused.png" || fail "no green shield gauge in the bottom-left corner"

press p
wait_until 30 picture_moved || fail "the game did not resume after the second P"

# A tap of Escape leaves the game only; the menu sees no Escape of its own
# until a fresh press.
press Escape
wait_menu_at_rest
kill -0 "$GAME_PID" 2>/dev/null || fail "a short Escape in the game also quit the menu"

press Escape
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape in the menu"
echo "PASS"

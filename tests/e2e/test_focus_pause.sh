# Another window takes the keyboard focus from a single-player game: the game
# pauses (its picture freezes, "Paused" in the middle) and stays paused once
# the focus is back, until P. With "Pause on focus loss" off in the settings
# file, the game plays on when the focus goes.
source "$(dirname "$0")/lib.sh"

SETTINGS="$XDG_CONFIG_HOME/korvane/settings.toml"

# True when two screenshots taken one after the other are the same picture.
picture_still() {
  screenshot still >/dev/null
  screenshot still_again >/dev/null
  [ "$(compare -metric AE "$WORK/still.png" "$WORK/still_again.png" null: 2>&1 || true)" = 0 ]
}

# True when the picture is no longer the one last seen still.
picture_moved() {
  [ "$(compare -metric AE "$WORK/still.png" "$(screenshot moved)" null: 2>&1 || true)" != 0 ]
}

# True while the game moves: two screenshots one after the other differ.
playing() { ! picture_still; }

# True when the last still picture shows the pause: "Paused" in the band of
# centred messages and, under it, "O options", which only a paused game shows.
paused_shown() {
  above "$(region_lit "$WORK/still.png" 120x24+452+384 60%)" 4 &&
    above "$(region_lit "$WORK/still.png" 120x16+452+430 60%)" 4
}

# True when the band of centred messages is dark in a new screenshot: the
# level's announcement is over.
no_message() { ! above "$(region_lit "$(screenshot message)" 160x24+432+384 60%)" 1; }

# The other window: a small xmessage in the top-left corner of the screen,
# clear of the game's window, which it takes the keyboard focus for.
OTHER=""
open_other_window() {
  xmessage -geometry +0+0 -name korvane-e2e-other "elsewhere" >/dev/null 2>&1 &
  wait_until 30 eval 'OTHER=$(xdotool search --classname "^korvane-e2e-other$" 2>/dev/null | head -n1); [ -n "$OTHER" ]' ||
    fail "the other window did not open"
}
focus_on() { timeout 10 xdotool windowfocus --sync "$1" || fail "window $1 did not take the focus"; }

# The play must be under way (the level's announcement over, the asteroids
# drifting) for a frozen picture to say anything.
start_play() {
  start_single_player
  wait_until 30 no_message || fail "the level's announcement never ended"
  wait_until 30 playing || fail "the game never got moving"
}

# A screen with room for the other window beside the centred game window.
start_xvfb 1600x1200
open_other_window
start_game
start_play

focus_on "$OTHER"
wait_until 30 picture_still || fail "the game played on after another window took the focus"
paused_shown || fail "the game froze without showing Paused"

focus_on "$WINDOW"
# The focus back, the game waits for the player: still frozen a while later.
screenshot still >/dev/null
play_for 1
if picture_moved; then fail "the game resumed by itself when the focus came back"; fi
picture_still && paused_shown || fail "Paused is not shown after the focus came back"

press p
wait_until 30 picture_moved || fail "P did not resume the game paused by the focus"

quit_with_escape_in "$WINDOW"
wait_exit 30
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after leaving"

# Switched off: the focus goes and the game plays on.
mkdir -p "$(dirname "$SETTINGS")"
printf 'pause_on_focus_loss = false\n' >"$SETTINGS"
start_game
start_play
focus_on "$OTHER"
# Long enough that a paused game would have frozen (a pause shows at once).
play_for 1
playing || fail "the game paused on focus loss though the setting is off"
focus_on "$WINDOW"
quit_with_escape_in "$WINDOW"
wait_exit 30
echo "PASS"

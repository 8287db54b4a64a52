# Full screen on a 1920x1080 X server with no window manager (a kiosk, a bare
# X server): the window covers the screen, the picture is letterboxed into the
# centred 1440x1080 rectangle with black bars at the sides, and the whole menu
# and the HUD are on screen. Alt+Enter switches to the 1024x768 window, which
# the picture fills, and the next start is in the window, as Alt+Enter left it.
# Where a window manager is said to run but never makes the window full
# screen, the picture fills the window as it is.
source "$(dirname "$0")/lib.sh"

SETTINGS="$XDG_CONFIG_HOME/korvane/settings.toml"

# The whole screen, and the letterboxed picture in it scaled back to
# 1024x768, where the helpers made for a 1024x768 window can read it.
SCREEN="$WORK/screen.png"
PICTURE="$WORK/picture.png"
shoot_screen() {
  rm -f "$SCREEN"
  timeout 10 import -window root "$SCREEN" || true
  [ -n "${SHOTS:-}" ] && [ -f "$SCREEN" ] && mkdir -p "$SHOTS" && cp "$SCREEN" "$SHOTS/"
  convert "$SCREEN" -crop 1440x1080+240+0 +repage -resize '1024x768!' "$PICTURE"
}

# True when the bars left and right of the 1440x1080 rectangle are black, to
# the last pixel, and the picture inside is not.
letterboxed() {
  [ "$(region_lit "$SCREEN" 240x1080+0+0 2%)" = 0 ] &&
    [ "$(region_lit "$SCREEN" 240x1080+1680+0 2%)" = 0 ] &&
    above "$(region_lit "$SCREEN" 1440x1080+240+0)" 1
}

# True when the main menu is at rest and whole in the picture: the chosen
# entry's underline, the lowest entry ("Quit") and "O options" in the
# bottom-right corner, the last thing the menu draws.
menu_whole() {
  above "$(underline_length "$PICTURE")" 0 &&
    above "$(region_lit "$PICTURE" 50x22+615+500 50%)" 5 &&
    above "$(region_lit "$PICTURE" 90x20+925+742 50%)" 5
}
menu_shown_letterboxed() { shoot_screen && letterboxed && menu_whole; }

# True when the game's HUD is whole in the picture: the shield gauge bottom
# left, the ammunition gauge right, the status text top left.
hud_whole() {
  gauge_shown "$PICTURE" && ammo_full "$PICTURE" && above "$(region_lit "$PICTURE" 160x80+0+0)" 3
}
hud_shown_letterboxed() { shoot_screen && letterboxed && hud_whole; }

# window_is WIDTH HEIGHT: the game's window has that size on the X server.
window_is() {
  local geometry
  refresh_window
  geometry=$(xwininfo -id "$WINDOW" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  [ "$geometry" = "$1x$2" ]
}

# True when the 1024x768 window is filled by the picture: the menu's underline
# where the window has it, and no black bar along its left edge, where the
# menu's ring passes.
window_filled() {
  local shot
  refresh_window
  shot=$(screenshot window)
  above "$(underline_length "$shot")" 0 && above "$(region_lit "$shot" 40x768+0+0)" 0.5
}

wait_file_has() { wait_until 30 grep -q "$2" "$1" 2>/dev/null || fail "$1 never held $2"; }

# start_game without fullscreen.fix (which asks for a window when the settings
# file does not name the display), so that full screen is the default.
start_game_unfixed() {
  release_keys
  rm -f "$WORK/fullscreen.fix"
  (cd "$WORK" && exec "$GAME" </dev/null >"$WORK/game.log" 2>&1) &
  GAME_PID=$!
  WINDOW=$(wait_game_window "$GAME_PID" "$WORK")
  timeout 10 xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

start_xvfb 1920x1080
start_game_unfixed
wait_until 30 window_is 1920 1080 || fail "the full-screen window does not cover the 1920x1080 screen"
wait_until 30 menu_shown_letterboxed || fail "the menu is not whole and letterboxed on the 1920x1080 screen"

press Return
wait_until 30 hud_shown_letterboxed || fail "the game's HUD is not whole and letterboxed on the 1920x1080 screen"
press Escape
wait_until 30 menu_shown_letterboxed || fail "Escape did not bring the menu back"

# Alt+Enter: the 1024x768 window, filled by the picture, and kept in the file.
xdotool key alt+Return
wait_until 30 window_is 1024 768 || fail "Alt+Enter did not give the 1024x768 window"
wait_until 30 window_filled || fail "the picture does not fill the 1024x768 window"
wait_file_has "$SETTINGS" "display = 'window'"
quit_with_escape_in "$WINDOW"
wait_exit 30
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after leaving"

# Started again: the window Alt+Enter left, not the default full screen.
start_game_unfixed
wait_until 30 window_filled || fail "the picture does not fill the window after the restart"
window_is 1024 768 || fail "the restart did not keep the window Alt+Enter chose"

# And back to full screen with Alt+Enter.
xdotool key alt+Return
wait_until 30 window_is 1920 1080 || fail "Alt+Enter did not cover the screen again"
wait_until 30 menu_shown_letterboxed || fail "the menu is not letterboxed after Alt+Enter"
wait_file_has "$SETTINGS" "display = 'fullscreen'"
quit_with_escape_in "$WINDOW"
wait_exit 30

# A window manager that names itself on the root window, as one that follows
# the desktop's rules does, is left to make the window full screen; this one
# does nothing, so the window stays 1024x768 while SDL takes it for the whole
# screen. The picture is laid out by the window's real size all the same.
# A small client in the corner keeps the server from resetting (and the
# property from going) when the last game has closed.
xmessage -geometry +0+0 "holding the server" >/dev/null 2>&1 &
wait_until 30 eval 'xdotool search --name "^xmessage$" >/dev/null 2>&1' || fail "the holding client did not start"
xprop -root -format _NET_SUPPORTING_WM_CHECK 32x -set _NET_SUPPORTING_WM_CHECK 0x1 ||
  fail "could not name a window manager on the root window"
start_game_unfixed
wait_until 30 window_filled || fail "the picture does not fill a window that no one made full screen"
window_is 1024 768 || fail "the game sized its window though a window manager was named"
quit_with_escape_in "$WINDOW"
wait_exit 30
echo "PASS"

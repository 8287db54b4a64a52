# The game opens its window (windowed, as fullscreen.fix asks), draws the main
# menu over the star field, and Escape ends it with exit code 0.
source "$(dirname "$0")/lib.sh"
start_xvfb
start_game
wait_menu_at_rest
shot=$(screenshot menu)
size=$(identify -format '%wx%h' "$shot")
[ "$size" = "1024x768" ] || fail "window is $size, expected 1024x768"
lit=$(lit_percent "$shot")
awk -v lit="$lit" 'BEGIN { exit !(lit > 2) }' || fail "menu screenshot is almost blank ($lit% lit)"
press Escape
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape"
echo "PASS"

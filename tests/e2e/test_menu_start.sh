# The game opens its window (windowed, as fullscreen.fix asks), draws the main
# menu over the star field, and Escape ends it with exit code 0.
source "$(dirname "$0")/lib.sh"
start_xvfb
start_game
sleep 1.5
shot=$(screenshot menu)
size=$(identify -format '%wx%h' "$shot")
[ "$size" = "1024x768" ] || fail "window is $size, expected 1024x768"
lit=$(lit_percent "$shot")
awk -v lit="$lit" 'BEGIN { exit !(lit > 2) }' || fail "menu screenshot is almost blank ($lit% lit)"
# The underline of the selected entry is red, just below the entry at the ring's rightmost point.
red=0
for y in 398 399 400; do
  read -r r g b <<<"$(pixel_at "$shot" 660 $y)"
  [ "$r" -gt 120 ] && [ "$g" -lt 80 ] && red=1
done
[ "$red" = 1 ] || fail "no red underline under the selected entry"
press Escape
code=$(wait_exit 10)
[ "$code" = 0 ] || fail "exit code $code after Escape"
echo "PASS"

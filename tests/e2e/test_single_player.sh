# Enter on the menu starts a single-player game; the ship flies and fires, P
# pauses (the picture freezes) and resumes, the HUD shows its status text and
# shield gauge, a short Escape returns to the menu, and Escape there exits with 0.
source "$(dirname "$0")/lib.sh"

# True when the menu's selected entry is underlined, i.e. its ring is at rest.
menu_shown() {
  local shot r g b y
  shot=$(screenshot "$1")
  for y in 398 399 400; do
    read -r r g b <<<"$(pixel_at "$shot" 660 $y)"
    [ "$r" -gt 120 ] && [ "$g" -lt 80 ] && return 0
  done
  return 1
}

start_xvfb
start_game
# Enter counts only once the menu's ring has come to rest.
for _ in $(seq 40); do menu_shown start && break; sleep 0.25; done
menu_shown start || fail "the menu did not come to rest"
start_single_player

# Level 1 is announced for 3 s; the ship steers during it and fires only after.
xdotool keydown Up keydown Left
sleep 1
xdotool keyup Up
sleep 2.6
xdotool keydown space
sleep 1.5
xdotool keyup space keyup Left

press p
sleep 0.3
paused=$(screenshot paused)
sleep 0.3
still=$(screenshot paused_again)
diff_pixels=$(compare -metric AE "$paused" "$still" null: 2>&1 || true)
[ "$diff_pixels" = 0 ] || fail "the picture changed while paused ($diff_pixels pixels)"

# Status text "Korvane", level and score in the top-left corner.
convert "$paused" -crop 160x80+0+0 +repage "$WORK/status.png"
lit=$(lit_percent "$WORK/status.png")
awk -v lit="$lit" 'BEGIN { exit !(lit > 3) }' || fail "no status text in the top-left corner ($lit% lit)"

gauge_shown "$paused" || fail "no green shield gauge in the bottom-left corner"

sleep 0.2
press p
sleep 0.4
resumed=$(screenshot resumed)
diff_pixels=$(compare -metric AE "$paused" "$resumed" null: 2>&1 || true)
[ "$diff_pixels" != 0 ] || fail "the game did not resume after the second P"

# A short Escape leaves the game only; a longer one would reach the menu's own
# Escape test as well. A press released before the game's next event pump is
# never seen, so try again until the menu shows its underline.
back=0
for _ in 1 2 3 4 5 6; do
  xdotool key Escape
  sleep 1.5
  kill -0 "$GAME_PID" 2>/dev/null || fail "a short Escape in the game also quit the menu"
  menu_shown menu && back=1 && break
done
[ "$back" = 1 ] || fail "Escape did not bring the menu back"

press Escape
wait_exit 10
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape in the menu"
echo "PASS"

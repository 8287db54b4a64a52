# The options screen binds fire to K: in the game K fires and Space does
# not (the ammunition gauge shows it), and after a restart the binding is
# still there, read back from the settings file. A settings file with one
# wrong line: the rest is used, the console names the line, the file stays.
source "$(dirname "$0")/lib.sh"

SETTINGS="$XDG_CONFIG_HOME/korvane/settings.toml"

# True when the options' first row ("Display" and its value) is printed:
# hundreds of white text pixels where the menu has only a few stars.
options_shown() {
  local white
  white=$(convert "$(screenshot options)" -crop 500x30+105+105 +repage \
    -fx '(r>0.85&&g>0.85&&b>0.85)?1:0' -format '%[fx:int(mean*15000)]' info:)
  [ "$white" -gt 150 ]
}

wait_options_shown() { wait_until 30 options_shown || fail "the options screen did not show"; }

# wait_ammo full|used SECONDS
wait_ammo() {
  if [ "$1" = full ]; then wait_until "$2" shows ammo_full ammo; else wait_until "$2" shows ammo_used ammo; fi
}

# True when the prompt for the key to bind is printed at the bottom left.
capture_prompt_shown() { above "$(region_lit "$(screenshot capture)" 600x30+105+680 50%)" 2; }

wait_file_has() { wait_until 30 grep -q "$2" "$1" 2>/dev/null || fail "$1 never held $2"; }

start_xvfb
start_game
wait_menu_at_rest
press o
wait_options_shown
[ ! -e "$SETTINGS" ] || fail "the settings file was written before anything was changed"
# To "Fire", counted from the last row ("Back", then "Defaults", the second
# player's four and "Pause"), which stays where it is whatever rows are added
# above.
for _ in $(seq 24); do press Down; done
for _ in $(seq 7); do press Up; done
press Return
# A key that came in the frame that began the capture would not be taken.
wait_until 30 capture_prompt_shown || fail "Enter on \"Fire\" did not ask for a key"
press k
wait_file_has "$SETTINGS" "fire = 'K'"
# The Escape must come once the capture has ended: a key held in the frame
# that ends a screen never reaches the one beneath.
wait_until 30 eval '! capture_prompt_shown' || fail "the prompt for the key stayed after K was bound"
press Escape
start_single_player
# The level is announced first; the ship fires only after that.
xdotool keydown k
k_started=$SECONDS
wait_ammo used 30 || { xdotool keyup k; fail "holding K (fire, as bound) did not use up ammunition"; }
K_SECONDS=$((SECONDS - k_started + 1))
xdotool keyup k
wait_ammo full 30 || fail "the ammunition did not fill up again"
# Space held as long as K took to use the ammunition up leaves it full.
xdotool keydown space
play_for "$K_SECONDS"
shows ammo_full ammo || { xdotool keyup space; fail "Space still fires after fire was bound to K"; }
xdotool keyup space

quit_with_escape_in "$WINDOW"
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after leaving"

# Started again: the binding is read back from the file.
start_game
start_single_player
xdotool keydown k
wait_ammo used 30 || { xdotool keyup k; fail "after a restart K no longer fires"; }
xdotool keyup k
quit_with_escape_in "$WINDOW"
wait_exit 30

# One wrong line: the console names it, the good values are used, and the
# file is not rewritten.
printf 'volume = 40\nvsync = maybe\n[keys]\nfire = "K"\n' >"$SETTINGS"
before=$(sha256sum "$SETTINGS")
start_game
wait_menu_at_rest
grep -q "settings.toml line 2:" "$WORK/game.log" || fail "the console does not name the wrong line 2"
[ "$(grep -c 'settings.toml line' "$WORK/game.log")" = 1 ] || fail "the wrong line was not reported exactly once"
start_single_player
xdotool keydown k
wait_ammo used 30 || { xdotool keyup k; fail "the good lines of a file with a wrong line were not used"; }
xdotool keyup k
quit_with_escape_in "$WINDOW"
wait_exit 30
[ "$(sha256sum "$SETTINGS")" = "$before" ] || fail "the settings file was rewritten though nothing was changed"
echo "PASS"

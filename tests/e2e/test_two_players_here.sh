# Two players at one keyboard: "Two Players Here" on the network menu starts
# a duel with no socket, and each player's keys turn that player's ship
# only. The host's ship starts at arena (-300, 0) and the joining ship at
# (300, 0): on screen, around (212, 384) and (812, 384). The first player's
# Left, held, turns the ship on the left and leaves the one on the right as
# it was; the second player's Z turns the ship on the right and not the
# other one. Escape, screen by screen, then ends the program with exit code 0.
source "$(dirname "$0")/lib.sh"

# ship_patch SHOT X NAME: the 64x64 square around the ship at (X, 384).
ship_patch() { convert "$1" -crop "64x64+$(($2 - 32))+352" +repage "$WORK/$3.png" && echo "$WORK/$3.png"; }

# patch_change A B: how many pixels of two squares differ beyond noise.
patch_change() { compare -metric AE -fuzz 20% "$1" "$2" null: 2>&1 | awk '{ print int($1) }'; }

# both_still NAME: two screenshots in a row show both ships the same, i.e.
# neither turns any more; the second one is kept as NAME.png.
both_still() {
  local first second x
  first=$(screenshot "${1}_a")
  second=$(screenshot "$1")
  for x in 212 812; do
    [ "$(patch_change "$(ship_patch "$first" $x "${1}_a_$x")" "$(ship_patch "$second" $x "${1}_$x")")" -le 4 ] ||
      return 1
  done
}

# True once neither "Round Beginning" nor "Go!" shows in the middle of the
# screen: the round is in play. A few stars there are white too, never as
# many pixels as a word.
in_play() {
  local white
  white=$(convert "$(screenshot in_play)" -crop 240x30+392+372 +repage -fx '(r>0.85&&g>0.85&&b>0.85)?1:0' \
    -format '%[fx:round(mean*7200)]' info:)
  [ "$white" -lt 50 ]
}

# changed SHOT_BEFORE SHOT_AFTER X: the ship at X looks otherwise than before.
changed() {
  local n
  n=$(patch_change "$(ship_patch "$1" "$3" "b_$3")" "$(ship_patch "$2" "$3" "a_$3")")
  [ "$n" -gt 30 ]
}

start_xvfb
start_game
open_netgame_in "$WINDOW"
# "Two Players Here" is the fourth entry of the network menu's top page.
menu_step_in "$WINDOW" Down
menu_step_in "$WINDOW" Down
menu_step_in "$WINDOW" Down
wait_menu_at_rest_in "$WINDOW"
press Return
wait_under_way "$WINDOW"
wait_until 30 in_play || fail "the round never came into play"
grep -q "Listening" "$WORK/game.log" && fail "a duel at one keyboard opened a socket"
[ "$(ss -Htln | wc -l)" = 0 ] || fail "something listens: $(ss -Htln)"

# turns_only KEY MINE OTHER NAME: once both ships stand still, KEY held for
# a moment changes how the ship at x MINE looks and leaves the one at OTHER
# as it was. A rock drifting over a ship spoils a try, so a few are made; a
# key that turns the wrong ship, or both, or none, fails every one.
turns_only() {
  local key="$1" mine="$2" other="$3" name="$4" try
  for try in 1 2 3 4; do
    wait_until 30 both_still "${name}_before_$try" || fail "the ships never stood still before $key"
    press "$key" 0.3
    local after
    after=$(screenshot "${name}_after_$try")
    changed "$WORK/${name}_before_$try.png" "$after" "$mine" &&
      ! changed "$WORK/${name}_before_$try.png" "$after" "$other" && return 0
  done
  return 1
}

turns_only Left 212 812 left || fail "Left did not turn the first player's ship alone"
turns_only z 812 212 z || fail "Z did not turn the second player's ship alone"

quit_with_escape_in "$WINDOW"
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape"
echo "PASS"

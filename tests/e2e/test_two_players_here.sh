# Two players at one keyboard: `--two-players` starts a duel with no socket,
# and each player's keys turn that player's ship only. (The menu's "Two
# Players Here" opens the same duel; NetSetupMenuTest shows it does.) Its seed
# lays out rocks that pass nowhere near either ship for well over a minute of
# play, so nothing but the keys moves them. The host's ship starts at arena (-300, 0) and the joining ship at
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

# both_there SHOT: a ship is lit at each start place (a rock may have
# knocked one away, or broken it).
both_there() {
  local x
  for x in 212 812; do
    above "$(region_lit "$1" "40x40+$(($x - 20))+364")" 15 || return 1
  done
}

# turns_only KEY MINE OTHER NAME: once both ships stand still, KEY held for
# a moment changes how the ship at x MINE looks and leaves the one at OTHER
# as it was. A bright star twinkling beside a ship can spoil a try, so a few
# are made; a key that turns the wrong ship, or both, or none, fails every
# one. Returns 2 when a ship has left its start place, so that nothing can be
# told.
turns_only() {
  local key="$1" mine="$2" other="$3" name="$4" try after
  for try in 1 2 3 4; do
    wait_until 30 both_still "${name}_before_$try" || fail "the ships never stood still before $key"
    both_there "$WORK/${name}_before_$try.png" || return 2
    press "$key" 0.3
    after=$(screenshot "${name}_after_$try")
    changed "$WORK/${name}_before_$try.png" "$after" "$mine" &&
      ! changed "$WORK/${name}_before_$try.png" "$after" "$other" && return 0
  done
  return 1
}

# Rocks that leave both ships alone for over 100 s of play (found by playing
# the seeds' duels headless with nobody at the keys).
QUIET_SEED=23293

start_xvfb
start_game_with --windowed --two-players --seed "$QUIET_SEED"
wait_under_way "$WINDOW"
[ "$(ss -Htln | wc -l)" = 0 ] || fail "a duel at one keyboard listens: $(ss -Htln)"
wait_until 30 in_play || fail "the round never came into play"
result=0
turns_only Left 212 812 left || result=$?
[ "$result" = 2 ] && fail "a ship left its start place before Left was tried"
[ "$result" = 1 ] && fail "Left did not turn the first player's ship alone"
turns_only z 812 212 z || result=$?
[ "$result" = 2 ] && fail "a ship left its start place before Z was tried"
[ "$result" = 1 ] && fail "Z did not turn the second player's ship alone"

quit_with_escape_in "$WINDOW"
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape"
echo "PASS"

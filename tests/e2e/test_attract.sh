# The main menu left alone for a minute shows a duel of two computer pilots
# (its scoreboard in the top-right corner), not sooner. An Enter held on it
# brings the menu back and is not taken there: the ring comes to rest and no
# game starts while it is held. Escape then ends the program with exit code 0.
source "$(dirname "$0")/lib.sh"

# No duel before the minute: the frame clock starts with the game, so no
# screenshot taken less than this long after the start may show one.
earliest=58

duel_picture() {
  above "$(duel_scoreboard "$1")" 10 || return 1
  [ $((SECONDS - started)) -ge "$earliest" ] ||
    fail "the duel showed $((SECONDS - started)) s after the start, before the menu's minute"
}

# The menu at rest (its red underline) or a single-player game (its gauge).
settled() {
  local red
  red=$(convert "$1" -crop 300x5+560+397 +repage -fx '(r>0.47&&g<0.31)?1:0' -format '%[fx:mean]' info:)
  above "$red" 0 || gauge_shown "$1"
}

start_xvfb
started=$SECONDS
start_game
wait_menu_at_rest
wait_until 90 shows duel_picture attract || fail "no duel within 90 s of the menu left alone"

# Enter, held for over a second: long enough for the ring to rest, where an
# Enter taken by the menu would start a single-player game.
press Return 1.5
wait_until 30 shows settled after || fail "neither the menu nor a game came back after Enter"
gauge_shown "$WORK/after.png" && fail "the Enter that ended the duel started a game"
above "$(duel_scoreboard "$WORK/after.png")" 10 && fail "the duel is still shown after Enter"

press Escape
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape"
echo "PASS"

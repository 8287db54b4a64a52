# Two computer pilots, hard against easy. Headless, the game prints one line,
# "result A B SECONDS", and exits with 0; the hard pilot (the first) reaches
# the frag limit; the same seed gives the same line and another seed another.
# In a window the match reaches a winner's text, and Enter ends the
# program with exit code 0.
source "$(dirname "$0")/lib.sh"

# headless_duel NAME SEED: the headless duel's output in NAME.out and
# NAME.err; fails unless it exits with 0.
headless_duel() {
  local code=0
  timeout 120 "$GAME" --bot-duel hard:easy --headless --seed "$2" --frag-limit 3 \
    >"$WORK/$1.out" 2>"$WORK/$1.err" </dev/null || code=$?
  [ "$code" = 0 ] || fail "the headless duel with seed $2 exited with $code: $(cat "$WORK/$1.err")"
}

headless_duel first 7
lines=$(wc -l <"$WORK/first.out")
[ "$lines" = 1 ] || fail "the headless duel printed $lines lines: $(cat "$WORK/first.out")"
line=$(cat "$WORK/first.out")
[[ "$line" =~ ^result\ [0-9]+\ [0-9]+\ [0-9]+\.[0-9]{2}$ ]] || fail "not a result line: \"$line\""
read -r _ first second _ <<<"$line"
[ "$first" = 3 ] || fail "the hard pilot has $first frags, not the limit of 3: $line"
[ "$second" -lt 3 ] || fail "the easy pilot reached the limit too: $line"

headless_duel again 7
cmp -s "$WORK/first.out" "$WORK/again.out" || fail "seed 7 gave \"$line\", then \"$(cat "$WORK/again.out")\""
headless_duel other 8
[ "$(cat "$WORK/other.out")" != "$line" ] || fail "seeds 7 and 8 gave the same \"$line\""

# In a window the frames last as long as they really take, so even the seed
# does not settle one frag: the easy pilot wins now and then. Either line, in
# the game's font: "Computer (hard) wins!" is 214 px wide, "Computer (easy)
# wins!" 210 px.
either_winner_shown() { winner_line_is 214 || winner_line_is 210; }
start_xvfb
start_game_with --windowed --bot-duel hard:easy --seed 7 --frag-limit 1
wait_until 180 shows match_over_shown over || fail "the match did not end with the winner's text"
wait_until 30 either_winner_shown ||
  fail "the winner's line is $(cat "$WORK/winner_width") px wide, neither pilot's (214 or 210 px)"
press Return
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Enter"
echo "PASS"

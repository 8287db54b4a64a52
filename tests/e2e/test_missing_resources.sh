# Whatever keeps the game from starting (no resource.dat anywhere, a --data
# folder that does not exist, a resource.dat that is a folder or has a broken
# line, an atlas sheet or table of the start-up screen that cannot be read) is reported
# on the console with an "Exception caught: " line naming the culprit, and the
# game exits with 1 without waiting, since no terminal is attached.
source "$(dirname "$0")/lib.sh"
cp "$GAME" "$WORK/korvane"
DATA="$(dirname "$GAME")/data"
[ -f "$DATA/resource.dat" ] || fail "no data folder beside the game at $DATA"

# run_case NAME EXPECTED-TEXT [OPTIONS...]: runs the copy (no data beside it)
# in $WORK/NAME and checks the exit status and the message.
run_case() {
  local name="$1" expected="$2" code=0
  shift 2
  mkdir -p "$WORK/$name"
  (cd "$WORK/$name" && SDL_VIDEODRIVER=offscreen timeout 20 "$WORK/korvane" "$@" </dev/null >"$WORK/game.log" 2>&1) || code=$?
  [ "$code" = 1 ] || fail "[$name] exit code $code, not 1"
  grep -q "^Exception caught: " "$WORK/game.log" || fail "[$name] no 'Exception caught: ' line"
  grep -qF "$expected" "$WORK/game.log" || fail "[$name] the message does not say '$expected'"
}

run_case missing "resource.dat"
run_case no-such-data "/no/such/folder/resource.dat' for reading: No such file or directory" --data /no/such/folder
mkdir -p "$WORK/folder/resource.dat"
run_case folder "resource.dat' for reading: it is a directory" --data "$WORK/folder"
mkdir -p "$WORK/broken"
printf 'font Fonts/font = fonts/f.otf\n' >"$WORK/broken/resource.dat"
run_case broken "resource.dat:1: a font needs" --data "$WORK/broken"
# The backdrop's atlas is decoded before the first frame: a spoilt sheet, or a
# broken line in its table, stops the start-up with the file named.
cp -r "$DATA" "$WORK/spoilt"
printf "not a picture" >"$WORK/spoilt/textures/backdrop.png"
run_case texture "Could not read image '$WORK/spoilt/textures/backdrop.png'" --data "$WORK/spoilt"
cp -r "$DATA" "$WORK/mangled"
printf 'piece 0 0 1\n' >>"$WORK/mangled/textures/backdrop.atlas"
lines=$(wc -l <"$WORK/mangled/textures/backdrop.atlas")
run_case atlas "textures/backdrop.atlas:$lines: expected the piece's height" --data "$WORK/mangled"
echo "PASS"

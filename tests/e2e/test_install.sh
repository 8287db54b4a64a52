# cmake --install into a scratch prefix gives a game that runs from any folder
# with its data under the prefix, a desktop entry and its icon. The entry's
# command runs the game in the player's own folder ($XDG_DATA_HOME/korvane or
# ~/.local/share/korvane), which it creates and where it keeps its files.
source "$(dirname "$0")/lib.sh"

# The build folder is the nearest one above the game binary with a CMake cache.
BUILD="$(cd "$(dirname "$GAME")" && pwd)"
while [ ! -f "$BUILD/CMakeCache.txt" ] && [ "$BUILD" != / ]; do BUILD="$(dirname "$BUILD")"; done
[ -f "$BUILD/CMakeCache.txt" ] || fail "no build folder above $GAME"

PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 \
  || { sed 's/^/  install: /' "$WORK/install.log" >&2; fail "cmake --install failed"; }
for file in bin/korvane share/korvane/resource.dat share/korvane/fonts/B612-LICENCE.txt \
            share/applications/korvane.desktop share/icons/hicolor/256x256/apps/korvane.png; do
  [ -f "$PREFIX/$file" ] || fail "$file is not installed"
done
[ -x "$PREFIX/bin/korvane" ] || fail "bin/korvane is not executable"
# Everything the build put in its data folder is installed: resource.dat and
# the subfolders (the folder is also CMake's binary folder for data/, and the
# icon goes elsewhere). So is every file resource.dat names ("texture Name =
# path", "font Name = path size=N", "atlas Name = table"), a texture's either
# as a file of its own or as a picture that an installed atlas table lists.
data_files=$(cd "$BUILD/data" && find resource.dat $(find . -mindepth 1 -maxdepth 1 -type d ! -name CMakeFiles ! -name icons) \
               -type f ! -name '*.stamp')
for file in $data_files; do
  [ -f "$PREFIX/share/korvane/$file" ] || fail "data file $file is not installed"
done
DATA="$PREFIX/share/korvane"
in_atlas=""
for table in $(awk '$1 == "atlas" && $3 == "=" { print $4 }' "$DATA/resource.dat"); do
  [ -f "$DATA/$table" ] || fail "resource.dat names the atlas table $table, which is not installed"
  folder=$(dirname "$table")
  sheet=$(awk '$1 == "sheet" { print $2 }' "$DATA/$table")
  [ -f "$DATA/$folder/$sheet" ] || fail "the atlas table $table names its sheet $sheet, which is not installed"
  in_atlas+=$(awk -v folder="$folder" '$1 == "sprite" { print folder "/" $2 }' "$DATA/$table")$'\n'
done
for file in $(awk '($1 == "texture" || $1 == "font") && $3 == "=" { print $4 }' "$DATA/resource.dat"); do
  [ -f "$DATA/$file" ] || grep -qxF "$file" <<<"$in_atlas" \
    || fail "resource.dat names $file, which is neither installed nor in an installed atlas"
done
icon_size=$(identify -format '%wx%h' "$PREFIX/share/icons/hicolor/256x256/apps/korvane.png")
[ "$icon_size" = 256x256 ] || fail "the icon is $icon_size, expected 256x256"
EXEC_LINE=$(sed -n 's/^Exec=//p' "$PREFIX/share/applications/korvane.desktop")
[ "$EXEC_LINE" = "korvane --user-folder" ] || fail "the desktop entry runs '$EXEC_LINE'"

# The installed game, started from the scratch folder (no data there) without
# options, runs in the player's own folder, where its files are kept, never in
# the folder it was started from nor under the prefix. A fullscreen.fix there
# asks for a window.
PLAIN_HOME="$WORK/plain-home"
mkdir -p "$PLAIN_HOME/.local/share/korvane"
touch "$PLAIN_HOME/.local/share/korvane/fullscreen.fix" "$WORK/installed.stamp"
start_xvfb
printf '#!/bin/sh\nexec env -u XDG_DATA_HOME HOME="%s" "%s"\n' "$PLAIN_HOME" "$PREFIX/bin/korvane" >"$WORK/plain.sh"
chmod +x "$WORK/plain.sh"
GAME="$WORK/plain.sh" start_game
[ "$(readlink "/proc/$GAME_PID/cwd")" = "$PLAIN_HOME/.local/share/korvane" ] \
  || fail "the installed game runs in $(readlink "/proc/$GAME_PID/cwd"), not the player's folder"
wait_menu_at_rest
lit=$(lit_percent "$(screenshot installed-menu)")
awk -v lit="$lit" 'BEGIN { exit !(lit > 2) }' || fail "menu screenshot is almost blank ($lit% lit)"
press Escape
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape"
written=$(find "$PREFIX" -newer "$WORK/installed.stamp" | head -n3)
[ -z "$written" ] || fail "the installed game wrote under its prefix: $written"

# Runs the desktop entry's command with the given env(1) arguments, from the
# scratch folder, and checks that the game runs in the expected folder.
run_from_menu() {
  local folder="$1"; shift
  printf '#!/bin/sh\nexec env %s PATH="%s:$PATH" %s\n' "$*" "$PREFIX/bin" "$EXEC_LINE" >"$WORK/menu-entry.sh"
  chmod +x "$WORK/menu-entry.sh"
  GAME="$WORK/menu-entry.sh" start_game
  [ -d "$folder" ] || fail "$folder was not created"
  [ "$(readlink "/proc/$GAME_PID/cwd")" = "$folder" ] || fail "the game runs in $(readlink "/proc/$GAME_PID/cwd"), not $folder"
}

# The new folder has no fullscreen.fix, so the game asks for full screen; Xvfb
# has no window manager to grant that, so only the menu showing is checked.
run_from_menu "$WORK/home/.local/share/korvane" -u XDG_DATA_HOME HOME="$WORK/home"
menu_lit() { above "$(lit_percent "$(screenshot home-menu)")" 2; }
wait_until 30 menu_lit || fail "the menu screenshot stayed almost blank"
press Escape
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape"

# XDG_DATA_HOME wins over HOME; a fullscreen.fix kept there asks for a window.
mkdir -p "$WORK/xdg/korvane"
touch "$WORK/xdg/korvane/fullscreen.fix"
run_from_menu "$WORK/xdg/korvane" HOME="$WORK/home" XDG_DATA_HOME="$WORK/xdg"
wait_menu_at_rest
size=$(identify -format '%wx%h' "$(screenshot user-folder-window)")
[ "$size" = "1024x768" ] || fail "window is $size: fullscreen.fix in the user folder was not seen"
press Escape
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape"
echo "PASS"

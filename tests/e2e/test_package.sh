# The Debian package (the .deb given instead of a game binary, as built by
# make package): lintian has nothing to say of it, it names its licence, its
# desktop entry and AppStream metadata validate (pedantically), its manual page reads and names every option the game
# knows, and, unpacked into a scratch root, its game starts to the menu in the
# player's own folder and writes nothing under the package's files.
source "$(dirname "$0")/lib.sh"

DEB="$GAME"
[ -f "$DEB" ] || fail "no package at $DEB (make package builds it)"

# Control fields a package manager and a player's software centre go by.
for field in Package Version Section Maintainer Description Depends; do
  [ -n "$(dpkg-deb -f "$DEB" "$field")" ] || fail "the package has no $field field"
done
[ "$(dpkg-deb -f "$DEB" Section)" = games ] || fail "the package is in section $(dpkg-deb -f "$DEB" Section), not games"
depends=$(dpkg-deb -f "$DEB" Depends)
for package in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libgl1 fonts-b612; do
  grep -q "\b$package\b" <<<"$depends" || fail "the package does not depend on $package: $depends"
done

lintian --fail-on error,warning "$DEB" >"$WORK/lintian.log" 2>&1 \
  || { sed 's/^/  lintian: /' "$WORK/lintian.log" >&2; fail "lintian found errors or warnings"; }

ROOT="$WORK/root"
dpkg-deb -x "$DEB" "$ROOT"
for file in usr/games/korvane usr/share/korvane/resource.dat usr/share/applications/korvane.desktop \
            usr/share/man/man6/korvane.6.gz usr/share/doc/korvane/copyright usr/share/doc/korvane/changelog.gz; do
  [ -e "$ROOT/$file" ] || fail "the package has no /$file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/korvane.png"
  [ -f "$icon" ] || fail "the package has no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
done

# A distribution may ship only what names its licence, in the machine-readable
# form, and AppStream tells software centres the same.
copyright="$ROOT/usr/share/doc/korvane/copyright"
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not name the Expat licence"

desktop-file-validate "$ROOT/usr/share/applications/korvane.desktop" >"$WORK/desktop.log" 2>&1 \
  || { sed 's/^/  desktop-file-validate: /' "$WORK/desktop.log" >&2; fail "the desktop entry is not valid"; }
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$ROOT/usr/share/applications/korvane.desktop")
[ -x "$ROOT/usr/games/$command" ] || fail "the desktop entry runs '$command', which is not in /usr/games"
metainfo=$(find "$ROOT/usr/share/metainfo" -name '*.metainfo.xml')
[ "$(wc -w <<<"$metainfo")" = 1 ] || fail "expected one AppStream file, found: $metainfo"
appstreamcli validate --pedantic --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 \
  || { sed 's/^/  appstreamcli: /' "$WORK/appstream.log" >&2; fail "the AppStream metadata is not valid"; }
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the AppStream metadata names no MIT licence"
for element in description screenshots caption content_rating; do
  grep -q "<$element" "$metainfo" || fail "the AppStream metadata has no <$element>"
done

# The manual page reads without a warning and names every option of --help.
man_text=$(MANWIDTH=80 man --warnings -l "$ROOT/usr/share/man/man6/korvane.6.gz" 2>"$WORK/man.log") \
  || fail "man -l could not show the manual page"
[ ! -s "$WORK/man.log" ] || { sed 's/^/  man: /' "$WORK/man.log" >&2; fail "the manual page has mistakes"; }
grep -q "^KORVANE(6)" <<<"$man_text" || fail "the manual page is not korvane(6)"
options=$("$ROOT/usr/games/korvane" --help | grep -oE '(^| )--[a-z-]+' | sort -u)
[ -n "$options" ] || fail "korvane --help names no options"
for option in $options; do
  grep -qF -- "$option" <<<"$man_text" || fail "the manual page does not describe $option"
done

# fonts-b612, which the package depends on, where dpkg would have put it:
# the game's font is a link to it.
font=$(readlink "$ROOT/usr/share/korvane/fonts/B612-Bold.otf") || fail "the font is not a link to fonts-b612"
mkdir -p "$ROOT/usr/share/fonts/opentype/b612"
ln -s /usr/share/fonts/opentype/b612/B612-Bold.otf "$ROOT/usr/share/fonts/opentype/b612/"
[ -f "$ROOT/usr/share/korvane/fonts/$font" ] || fail "the font link $font leads nowhere"

# Started from the scratch folder, the game runs in the player's own folder
# (a fullscreen.fix there asks for a window) and writes nothing under /usr.
PLAYER_FOLDER="$WORK/home/.local/share/korvane"
mkdir -p "$PLAYER_FOLDER"
touch "$PLAYER_FOLDER/fullscreen.fix" "$WORK/unpacked.stamp"
printf '#!/bin/sh\nexec env -u XDG_DATA_HOME HOME="%s" "%s"\n' "$WORK/home" "$ROOT/usr/games/korvane" >"$WORK/player.sh"
chmod +x "$WORK/player.sh"
start_xvfb
GAME="$WORK/player.sh" start_game
[ "$(readlink "/proc/$GAME_PID/cwd")" = "$PLAYER_FOLDER" ] \
  || fail "the packaged game runs in $(readlink "/proc/$GAME_PID/cwd"), not $PLAYER_FOLDER"
wait_menu_at_rest
lit=$(lit_percent "$(screenshot package-menu)")
above "$lit" 2 || fail "menu screenshot is almost blank ($lit% lit)"
press Escape
wait_exit 30
code=$EXIT_CODE
[ "$code" = 0 ] || fail "exit code $code after Escape"
written=$(find "$ROOT" -newer "$WORK/unpacked.stamp" | head -n3)
[ -z "$written" ] || fail "the packaged game wrote under /usr: $written"
echo "PASS"

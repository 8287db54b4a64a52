#!/usr/bin/env bash
# Prepares everything the browser build needs, once per web build folder:
# Debian's Emscripten, and SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and FreeType
# compiled for the browser from Debian's own source packages. Debian's
# Emscripten cannot fetch its ports, so the libraries are built here and linked
# by path. What is already built is kept; a library is rebuilt only when its
# installed archive is missing.
#
#   scripts/web-deps.sh [WEB_BUILD_FOLDER]   (default build-web)
#
# Uses sudo for apt-get when not run as root. WEB_JOBS bounds each library's
# parallel compile (default 4).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
web_build=$(realpath -m "${1:-$root/build-web}")
deps=$web_build/deps
prefix=$deps/prefix
jobs=${WEB_JOBS:-4}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# Debian's Emscripten; dpkg-dev unpacks the source packages; python3 serves the page.
packages=(emscripten dpkg-dev python3 cmake make)
missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The libraries' sources come from the same mirrors and suites as the
# machine's own packages, through a source list of our own beside the
# machine's lists (which are left as they are).
source_list=/etc/apt/sources.list.d/korvane-web-src.sources
have_sources() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$'
}
if ! have_sources; then
  stanzas=$(mktemp)
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -e "$list" ] || continue
    [ "$list" = "$source_list" ] && continue
    # Every binary stanza again, as a source stanza.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$list" >>"$stanzas"
  done
  if [ -f /etc/apt/sources.list ]; then
    # One-line lists become stanzas too.
    awk '$1 == "deb" {
           i = 2; opts = ""
           if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ }; opts = opts " " $i; i++ }
           uri = $i; suite = $(i + 1); comps = ""
           for (j = i + 2; j <= NF; j++) comps = comps " " $j
           signed = ""
           if (match(opts, /signed-by=[^] ]+/)) signed = "Signed-By: " substr(opts, RSTART + 10, RLENGTH - 10) "\n"
           printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n%s\n", uri, suite, comps, signed
         }' /etc/apt/sources.list >>"$stanzas"
  fi
  if [ ! -s "$stanzas" ]; then
    echo "No apt sources found to take the source packages from" >&2
    exit 1
  fi
  echo "Adding the source packages' list $source_list"
  $sudo install -m 644 "$stanzas" "$source_list"
  rm -f "$stanzas"
  $sudo apt-get update -qq
fi

mkdir -p "$deps/src" "$prefix"
cd "$deps/src"

# Unpacks a source package once and prints its folder, NAME-VERSION (the
# version's leading digit keeps libsdl2 apart from libsdl2-image and the rest).
fetch() {
  local package=$1
  local folder
  folder=$(find . -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1)
  if [ -z "$folder" ]; then
    apt-get source -qq "$package" >/dev/null
    folder=$(find . -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -n 1)
  fi
  [ -n "$folder" ] || { echo "apt-get source $package gave no folder $package-*" >&2; exit 1; }
  realpath "$folder"
}

# emcmake cmake, build and install into the prefix, logged to deps/NAME.log.
# Runs only when the library's archive is missing.
build() {
  local name=$1 source=$2 archive=$3
  shift 3
  if [ -f "$prefix/lib/$archive" ]; then
    return 0
  fi
  local log=$deps/$name.log
  echo "Building $name for the browser (log: $log)"
  rm -rf "$deps/build-$name"
  if ! {
    emcmake cmake -S "$source" -B "$deps/build-$name" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$deps/build-$name" -j "$jobs" &&
      cmake --install "$deps/build-$name"
  } >"$log" 2>&1; then
    echo "Building $name failed; the end of $log:" >&2
    tail -n 30 "$log" >&2
    return 1
  fi
  echo "Built $name"
}

# Emscripten's own tools need acorn, which Debian keeps in its node folder.
export NODE_PATH=/usr/share/nodejs

sdl2=$(fetch libsdl2)
image=$(fetch libsdl2-image)
ttf=$(fetch libsdl2-ttf)
mixer=$(fetch libsdl2-mixer)
freetype=$(fetch freetype)

build_sdl2() {
  # The Emscripten video, audio and joystick drivers; GLES2 over EGL.
  build sdl2 "$sdl2" libSDL2.a -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
build_freetype() {
  build freetype "$freetype" libfreetype.a -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON
}
# The image, font and sound libraries find SDL2 and FreeType in the prefix.
sdl2_config=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
build_image() {
  # PNG only, through the bundled stb_image.
  build sdl2_image "$image" libSDL2_image.a "${sdl2_config[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON
}
build_mixer() {
  # WAV for the effects, Ogg Vorbis (the bundled stb_vorbis) for the music.
  build sdl2_mixer "$mixer" libSDL2_mixer.a "${sdl2_config[@]}" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_CMD=OFF
}
build_ttf() {
  # FreeType from the prefix, without HarfBuzz.
  build sdl2_ttf "$ttf" libSDL2_ttf.a "${sdl2_config[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DFreetype_DIR="$prefix/lib/cmake/freetype" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}

# SDL2 and FreeType side by side; then the three that need SDL2 (SDL2_ttf also
# FreeType), side by side.
pids=()
build_sdl2 &
pids+=($!)
build_freetype &
pids+=($!)
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
[ "$failed" -eq 0 ] || exit 1
pids=()
build_image &
pids+=($!)
build_mixer &
pids+=($!)
build_ttf &
pids+=($!)
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
[ "$failed" -eq 0 ] || exit 1

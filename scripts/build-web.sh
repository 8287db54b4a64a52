#!/usr/bin/env bash
# Builds the browser version of the game into WEB_BUILD_FOLDER (default
# build-web): index.html, index.js, index.wasm and index.data, ready to serve.
#
#   scripts/build-web.sh [WEB_BUILD_FOLDER]
#
# Everything it needs is set up on the way: the Debian packages of the native
# build (scripts/install-deps.sh), then Emscripten and the libraries compiled
# for the browser (scripts/web-deps.sh, once per folder). The data are made by
# the native generators, in a native build of the data targets alone
# (WEB_BUILD_FOLDER/native). JOBS bounds the parallel compiles (default 4).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
web_build=$(realpath -m "${1:-$root/build-web}")
jobs=${JOBS:-4}

bash "$root/scripts/install-deps.sh"
WEB_JOBS=$jobs bash "$root/scripts/web-deps.sh" "$web_build"

echo "Generating the data (native build in $web_build/native)"
cmake -S "$root" -B "$web_build/native" -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$web_build/native" -j "$jobs" --target korvane_data

echo "Building the page"
# Emscripten's tools need acorn, which Debian keeps in its node folder.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$web_build/game" -DCMAKE_BUILD_TYPE=Release -DKORVANE_WERROR=ON \
  -DKORVANE_WEB_DEPS="$web_build/deps/prefix" -DKORVANE_WEB_DATA="$web_build/native/data" \
  -DKORVANE_WEB_OUTPUT="$web_build" >/dev/null
cmake --build "$web_build/game" -j "$jobs"
echo "The page is in $web_build/index.html (make web-run serves it)"

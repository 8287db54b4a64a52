#!/usr/bin/env bash
# Runs the browser tests: the page that `make web` built, in headless Chromium
# with software WebGL, driven by puppeteer-core (tests/web), against the
# desktop build's game (scripts/browser-deps.sh installs what they need). The
# page is served on 127.0.0.1 only.
#
#   scripts/browser-tests.sh [WEB_BUILD_FOLDER] [NATIVE_BUILD_FOLDER]   (default build-web, build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
web_build=$(realpath -m "${1:-$root/build-web}")
native_build=$(realpath -m "${2:-$root/build}")

for needed in "$web_build/index.html" "$native_build/korvane"; do
  [ -e "$needed" ] || { echo "browser-tests: $needed is missing (make web, make build)" >&2; exit 1; }
done

bash "$root/scripts/browser-deps.sh"
CHROMIUM=${CHROMIUM:-$(command -v chromium)} exec node "$root/tests/web/browser-tests.mjs" "$web_build" "$native_build/korvane"

#!/usr/bin/env bash
# What driving the page in a browser needs (the browser tests, the browser's
# row of scripts/bench.sh): Chromium, Node.js and npm from Debian when they are
# missing, and the driver's npm packages as tests/web/package-lock.json pins
# them; puppeteer-core never downloads a browser of its own.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The driver's packages, as the lock file has them; puppeteer-core never
# downloads a browser of its own.
driver="$root/tests/web"
installed_lock="$driver/node_modules/.installed-from-lock.json"
if ! cmp -s "$driver/package-lock.json" "$installed_lock" 2>/dev/null; then
  (cd "$driver" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  cp "$driver/package-lock.json" "$installed_lock"
fi


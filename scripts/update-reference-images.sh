#!/usr/bin/env bash
# Redraws the reference images in tests/data/reference/ with the drawing code
# as it is now, for a change that is meant to alter the picture. Builds the
# tests, lets the reference test store what it draws instead of comparing,
# checks that the new images hold on a second run, and lists the files that
# changed: look at them before committing.
#
# The test is run through ctest, one scene to a process, as CI runs it; the
# test binary run directly draws the same pictures, since every test starts
# from the star field as built.
# BUILD names the build folder (default build), as for make.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
if [ "$#" -gt 0 ]; then
  echo "usage: $0" >&2
  exit 2
fi

cmake -S "$root" -B "$build" -DKORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target korvane_tests

scenes='^ReferenceImageTest\.'
cd "$build"
KORVANE_UPDATE_REFERENCE_IMAGES=1 ctest -R "$scenes" --output-on-failure
ctest -R "$scenes" --output-on-failure

cd "$root"
echo
echo "== changed"
git status --short --untracked-files=all -- tests/data/reference
echo
echo "== sizes"
du -ch tests/data/reference/*.png | tail -n 1

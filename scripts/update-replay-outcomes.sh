#!/usr/bin/env bash
# Rewrites the stored outcomes of the recorded games and duels in tests/data/replays/
# from what replaying them gives now, for a change to the game that is meant
# to change how they come out. Builds the tests, lets the replay test write
# the .outcome files instead of comparing, checks that the new outcomes hold
# on a second run, and prints what changed for review before committing.
#
#   --record   first record the stored games and duels anew from their scripts
#              (when the scripted players no longer reach what each was made for)
#
# BUILD names the build folder (default build), as for make.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
record=0
for argument in "$@"; do
  case "$argument" in
    --record) record=1 ;;
    *) echo "usage: $0 [--record]" >&2; exit 2 ;;
  esac
done

cmake -S "$root" -B "$build" -DKORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target korvane_tests

tests="$build/tests/korvane_tests"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The stored games are read from the source tree, so run from anywhere.
if [ "$record" = 1 ]; then
  KORVANE_RECORD_REPLAYS=1 "$tests" \
    --gtest_filter='ReplayFolderTest.StoredGamesAreRecordedAnewWhenAsked:ReplayFolderTest.StoredDuelsAreRecordedAnewWhenAsked'
fi
KORVANE_UPDATE_REPLAY_OUTCOMES=1 "$tests" \
  --gtest_filter='Games/StoredReplay.EndsExactlyAsStored/*:Duels/StoredDuelReplay.EndsExactlyAsStored/*'
"$tests" --gtest_filter='Games/StoredReplay.*:Duels/StoredDuelReplay.*'

cd "$root"
echo
echo "== changed"
git diff --stat -- tests/data/replays
git status --short -- tests/data/replays | grep '^??' || true
echo
echo "== outcomes"
git --no-pager diff -- 'tests/data/replays/*.outcome'

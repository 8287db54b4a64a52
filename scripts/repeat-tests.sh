#!/usr/bin/env bash
# Runs the tests again and again to find the ones that fail only now and then.
#
#   scripts/repeat-tests.sh [-n RUNS] [-d BUILD_DIR] [CTEST_ARGS...]
#
# e.g. scripts/repeat-tests.sh -n 20 -- -j 6 -LE e2e
#      scripts/repeat-tests.sh -n 5 -- -L e2e
#
# Each run takes the shared test lock (/tmp/korvane-tests.lock) for itself and
# lets it go afterwards, so others can run theirs in between. Stops at the
# first failing run and names the tests that failed; the exit status is that
# run's.
set -euo pipefail

runs=20
build_dir="$(cd "$(dirname "$0")/.." && pwd)/build"
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs="$2"; shift 2 ;;
    -d) build_dir="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ -d "$build_dir" ] || { echo "no build folder $build_dir" >&2; exit 2; }
lock=/tmp/korvane-tests.lock
log="$(mktemp /tmp/korvane-repeat.XXXXXX)"
trap 'rm -f "$log"' EXIT

for run in $(seq "$runs"); do
  started=$(date +%s)
  status=0
  (cd "$build_dir" && flock "$lock" ctest --output-on-failure "$@") >"$log" 2>&1 || status=$?
  summary=$(grep -E 'tests passed|tests failed' "$log" | tail -n1 || true)
  echo "run $run/$runs: ${summary:-no summary} ($(($(date +%s) - started)) s)"
  if [ "$status" != 0 ]; then
    echo "run $run failed; the failing tests:"
    sed -n '/The following tests FAILED/,$p' "$log" | tail -n +2
    echo "--- output of the failing tests ---"
    grep -E -B2 -A30 'Failure|FAIL:|\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception' "$log" | head -n 200
    exit "$status"
  fi
done
echo "all $runs runs passed"

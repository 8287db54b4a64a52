#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ and runs each for the given
# number of seconds (default 60). Each run starts from a scratch copy of its
# seed corpus, so the repository's corpus is never written. Exits non-zero if
# any target crashed, leaked, broke one of its checks or hit a timeout; the
# input that did it is kept in build-fuzz/artifacts/.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
targets=(fuzz_messages fuzz_frames fuzz_resources fuzz_highscores fuzz_replay fuzz_settings)

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
rm -rf "$build/artifacts"
mkdir -p "$build/artifacts" "$build/logs"

# The caller may have turned leak checking off for other tests; here a leak is a finding.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
for target in "${targets[@]}"; do
  corpus="$scratch/$target"
  cp -r "$root/fuzz/corpus/$target" "$corpus"
  log="$build/logs/$target.log"
  echo "== $target: ${seconds}s"
  if "$build/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$build/artifacts/$target-" "$corpus" >"$log" 2>&1; then
    grep -E '^#[0-9]+.*DONE' "$log" | tail -n 1 || true
  else
    echo "FAILED: $target (log: $log)"
    tail -n 60 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing passed: ${#targets[@]} targets, ${seconds}s each"

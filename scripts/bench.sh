#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench) and runs every one of them
# under SDL's offscreen driver, printing each figure beside the floor measured
# in the same run, their ratio and the goal. Absolute times drift on a shared
# machine; the ratios are what to compare between runs.
#
#   bash scripts/bench.sh          everything (a few minutes)
#   bash scripts/bench.sh --quick  shorter runs, for trying the script out
#
# The full Google Benchmark tables go to build-bench/bench-results.txt.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
log="$build/bench-results.txt"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

min_time=2
repetitions=3
startup_runs=30
if [ "${1:-}" = "--quick" ]; then
  min_time=0.3
  repetitions=1
  startup_runs=5
fi

if ! grep -q KORVANE_BENCH "$root/CMakeLists.txt"; then
  echo "bench.sh: the top-level CMakeLists.txt has no KORVANE_BENCH option (add_subdirectory(bench))" >&2
  exit 1
fi

echo "Building the benchmarks (Release) in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DKORVANE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" \
  --target korvane korvane_frame_bench korvane_net_bench korvane_memory_bench startup_floor >/dev/null
: >"$log"

# Runs one benchmark binary with its tables and summary going into the log.
run_bench() {
  local binary="$1"
  shift
  "$build/bench/$binary" --benchmark_color=false "$@" >>"$log" 2>&1 || {
    echo "bench.sh: $binary failed, see $log" >&2
    exit 1
  }
}

# The summary a binary printed last: from its title line to the end of the log.
last_summary() {
  awk -v title="$1" 'index($0, title) == 1 { found = NR } { line[NR] = $0 } END { for (i = found; i <= NR; ++i) print line[i] }' "$log"
}

run_bench korvane_frame_bench --benchmark_min_time="$min_time" \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
last_summary "Frame benchmarks"
run_bench korvane_net_bench
last_summary "Duel transport"
run_bench korvane_memory_bench
last_summary "Memory"

# Start-up: process start to the first drawn menu frame, against a program that
# only opens the same window and context (and, for reference, one that also
# draws a single textured quad). Medians in milliseconds.
game=("$build/korvane" --benchmark-frames 1 --windowed --no-vsync)
floor=("$build/bench/startup_floor")
textured=("$build/bench/startup_floor" --textured)

median_ms_loop() {
  local samples=()
  for _ in $(seq 3); do "$@" >/dev/null; done
  for _ in $(seq "$startup_runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    samples+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${samples[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f\n", v[int((NR + 1) / 2)] / 1000 }'
}

cd "$build"
if command -v hyperfine >/dev/null; then
  how="hyperfine, median of $startup_runs runs"
  hyperfine -N --warmup 3 --runs "$startup_runs" --export-csv "$build/startup.csv" \
    "${game[*]}" "${floor[*]}" "${textured[*]}" >>"$log" 2>&1
  medians=($(awk -F, 'NR > 1 { printf "%.2f\n", $4 * 1000 }' "$build/startup.csv"))
else
  how="date +%s%N loop, median of $startup_runs runs"
  medians=("$(median_ms_loop "${game[@]}")" "$(median_ms_loop "${floor[@]}")" "$(median_ms_loop "${textured[@]}")")
fi

echo
echo "Start-up ($how; floor: bare window and context)"
awk -v game="${medians[0]}" -v floor="${medians[1]}" -v textured="${medians[2]}" 'BEGIN {
  printf "%-34s %15s %15s %8s  %s\n", "figure", "value", "floor", "ratio", "goal"
  ratio = game / floor
  printf "%-34s %10.2f %-4s %10.2f %-4s %7.2fx  <= 2.00x %s\n", "process start to first menu frame", game, "ms", floor, "ms", ratio, ratio <= 2 ? "met" : "MISSED"
  printf "%-34s %10.2f %-4s %10.2f %-4s %7.2fx  -\n", "  the same, floor draws one quad", game, "ms", textured, "ms", game / textured
}'
echo
echo "Full tables: $log"

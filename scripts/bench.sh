#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench) and runs every one of them,
# printing each figure beside the floor measured in the same run, their ratio
# and the goal. Frame, transport, start-up and memory figures run under SDL's
# offscreen driver; the frame rate of a real window runs under a private Xvfb
# server; the browser's busy frame runs in headless Chromium, against the
# desktop game's in the same run (the page is built into build-web when it is
# not there). Absolute times drift on a shared machine; the ratios are what to
# compare between runs.
#
#   bash scripts/bench.sh          everything (a few minutes)
#   bash scripts/bench.sh --quick  shorter runs, for trying the script out
#
# The full Google Benchmark tables go to build-bench/bench-results.txt.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
data="$build/data"
log="$build/bench-results.txt"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

min_time=2
repetitions=3
startup_runs=30
memory_runs=5
fps_runs=5
fps_frames=2000
browser_runs=3
browser_frames=2000
duel_runs=8
if [ "${1:-}" = "--quick" ]; then
  min_time=0.3
  repetitions=1
  startup_runs=5
  memory_runs=1
  fps_runs=1
  fps_frames=400
  browser_runs=1
  browser_frames=400
  duel_runs=2
fi

if ! grep -q KORVANE_BENCH "$root/CMakeLists.txt"; then
  echo "bench.sh: the top-level CMakeLists.txt has no KORVANE_BENCH option (add_subdirectory(bench))" >&2
  exit 1
fi

echo "Building the benchmarks (Release) in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON -DKORVANE_TESTS=OFF -DKORVANE_WERROR=ON >/dev/null
cmake --build "$build" -j 4 --target korvane korvane_frame_bench korvane_net_bench fps_floor process_bench \
  startup_floor startup_phases >/dev/null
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

# Whole processes, the game against its floor program; the summary is all
# process_bench prints on its output.
run_processes() {
  "$build/bench/process_bench" "$@" 2>>"$log" | tee -a "$log" || {
    echo "bench.sh: process_bench $1 failed, see $log" >&2
    exit 1
  }
}

run_bench korvane_frame_bench --benchmark_min_time="$min_time" \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
last_summary "Frame benchmarks"
run_bench korvane_net_bench
last_summary "Duel transport"

game=("$build/korvane" --windowed --no-vsync)

# The headless computer duel as a player starts it, normal against normal to
# the default frag limit on seeds 1, 2, ...: game seconds played a wall
# second, the whole process (start-up and exit) counted.
duel_game_s=0
duel_wall_ms=0
for seed in $(seq "$duel_runs"); do
  started=$(date +%s%N)
  result=$("$build/korvane" --headless --bot-duel normal:normal --seed "$seed" 2>>"$log") || {
    echo "bench.sh: the headless duel on seed $seed failed, see $log" >&2
    exit 1
  }
  ended=$(date +%s%N)
  echo "headless duel, seed $seed: $result in $(((ended - started) / 1000000)) ms" >>"$log"
  duel_game_s=$(awk -v total="$duel_game_s" -v line="$result" 'BEGIN { split(line, f, " "); print total + f[4] }')
  duel_wall_ms=$((duel_wall_ms + (ended - started) / 1000000))
done
awk -v s="$duel_game_s" -v ms="$duel_wall_ms" -v runs="$duel_runs" 'BEGIN {
  printf "headless computer duel (korvane --headless --bot-duel normal:normal, %d seeds, whole processes): %.0f game seconds a wall second (%.0f s of play in %d ms)\n",
    runs, s / (ms / 1000), s, ms
}' | tee -a "$log"

# Start-up: process start to the first menu frame on screen, and to a clean
# exit after it (the sound device opens after the first frame).
run_processes startup "$startup_runs" \
  --game "${game[@]}" --benchmark-frames 1 --benchmark-scene menu \
  --floor "$build/bench/startup_floor"

# What each step of start-up costs: medians over as many runs.
for _ in $(seq "$startup_runs"); do "$build/bench/startup_phases"; done 2>>"$log" | tee -a "$log" | awk '
  { for (i = 1; i < NF; i += 2) { if (NR == 1) order[++steps] = $i; ms[$i, NR] = $(i + 1) } }
  END {
    printf "start-up step by step (medians of %d runs, ms):", NR
    for (s = 1; s <= steps; ++s) {
      for (r = 1; r <= NR; ++r) {
        v[r] = ms[order[s], r]
        for (k = r; k > 1 && v[k - 1] > v[k]; --k) { t = v[k]; v[k] = v[k - 1]; v[k - 1] = t }
      }
      printf " %s %.1f", order[s], v[int((NR + 1) / 2)]
    }
    printf "\n"
  }'

# Memory: the game showing its menu for two seconds' worth of frames, against
# a window holding the same images: the atlas sheets the menu uses and the
# font, uploaded as textures.
menu_sheets=("$data/textures/backdrop.png" "$data/textures/menu.png")
font_size=$(sed -n 's@^font Fonts/font = .* size=\([0-9]*\).*@\1@p' "$data/resource.dat")
run_processes memory "$memory_runs" \
  --game "${game[@]}" --benchmark-frames 200 --benchmark-scene menu \
  --floor "$build/bench/startup_floor" --frames 200 --font "$data/fonts/B612-Bold.otf" "$font_size" \
  "${menu_sheets[@]}"

# Frames a second in a real X window: a private Xvfb server, stopped on exit.
xvfb_dir="$(mktemp -d /tmp/korvane-bench.XXXXXX)"
xvfb_pid=""
stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$xvfb_dir"
}
trap stop_xvfb EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$xvfb_dir/display" >"$xvfb_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$xvfb_dir/display" ] && break
  sleep 0.05
done
if [ ! -s "$xvfb_dir/display" ]; then
  echo "bench.sh: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$(head -n1 "$xvfb_dir/display")" SDL_VIDEODRIVER=x11 run_processes fps "$fps_runs" \
  --game "${game[@]}" --benchmark-frames "$fps_frames" --benchmark-scene busy \
  --floor "$build/bench/fps_floor" "$fps_frames"

# The busy frame in the browser against the desktop's, timed alternately:
# the page in headless Chromium with software WebGL (SwiftShader), the game
# under SDL's offscreen driver (llvmpipe), each finishing every frame.
web_build="$root/build-web"
[ -e "$web_build/index.html" ] || bash "$root/scripts/build-web.sh" "$web_build" >>"$log" 2>&1
bash "$root/scripts/browser-deps.sh" >>"$log" 2>&1
busy_ms() { sed -n 's/^benchmark: [0-9]* frames in \([0-9.]*\) ms.*/\1/p' | tail -n1; }
native_runs=()
browser_runs_ms=()
for _ in $(seq "$browser_runs"); do
  native_runs+=("$("$build/korvane" --benchmark-scene busy --benchmark-frames "$browser_frames" --no-sound 2>>"$log" | busy_ms)")
  browser_runs_ms+=("$(node "$root/tests/web/run-page.mjs" "$web_build" \
    "?--benchmark-scene=busy&--benchmark-frames=$browser_frames&--no-sound" 2>>"$log" | busy_ms)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
native_ms=$(median "${native_runs[@]}")
browser_ms=$(median "${browser_runs_ms[@]}")
[ -n "$native_ms" ] && [ -n "$browser_ms" ] || { echo "bench.sh: a busy-frame run printed no rate, see $log" >&2; exit 1; }
awk -v n="$native_ms" -v b="$browser_ms" -v f="$browser_frames" -v runs="$browser_runs" 'BEGIN {
  ratio = b / n
  printf "busy frame in the browser (medians of %d runs of %d frames): %.1f us against the desktop'"'"'s %.1f us, %.2fx (goal <= 2.0x %s)\n",
    runs, f, b * 1000 / f, n * 1000 / f, ratio, ratio <= 2.0 ? "met" : "MISSED"
}' | tee -a "$log"

echo
echo "Full tables: $log"

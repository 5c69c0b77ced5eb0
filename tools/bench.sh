#!/usr/bin/env bash
# Builds the benchmarks (build/, RelWithDebInfo), runs them and prints every figure, then each
# figure against its goal ("goal ...: met" or "missed"). Nothing is asserted: the exit status
# only says whether the benchmarks could run.
#
#   tools/bench.sh [GOOGLE-BENCHMARK-FLAGS...]    e.g. --benchmark_filter=TableView
#
# BENCH_RUNS (default 15) sets the rounds of the interleaved whole-process runs, BENCH_IDLE_RUNS
# (default 3) the runs of the idle window (each 5 s idle, after the 3.5 s to Last Draw), BENCH_BUILD
# another build folder (one configured with the same options, e.g. of an older commit).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD:-build}
runs=${BENCH_RUNS:-15}
idle_runs=${BENCH_IDLE_RUNS:-3}
if [[ -z ${BENCH_BUILD:-} ]]; then
  tools/deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBORA_BENCH=ON >/dev/null
  cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
fi

work=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
goals=$work/goals.txt
: >"$goals"

# --- Google Benchmark binaries: repetitions interleaved, medians compared ---------------------
for bench in "$build"/bench/bench_*; do
  [[ -x "$bench" ]] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_color=false "$@" | tee "$work/out.txt"
  grep -E '^(goal|figure) ' "$work/out.txt" >>"$goals" || true
  # Counters of allocations per frame: an idle or repeated frame allocates nothing.
  { grep -E '_median .*allocs_per_frame=' "$work/out.txt" || true; } | while read -r name rest; do
    # Google Benchmark scales small figures: "39.5u" is 39.5 allocations in a million frames.
    allocs=$(grep -oE 'allocs_per_frame=[0-9.e+-]+[munkMG]?' <<<"$rest" | cut -d= -f2)
    verdict=missed
    [[ $allocs == 0 ]] && verdict=met
    echo "goal  heap allocations per frame, ${name%_median}: $allocs (goal <= 0): $verdict" >>"$goals"
  done
done

# --- Whole processes: launch to first frame, interleaved with the SDL2 floor -----------------
app=$build/lumbora
timer=$build/bench/launch/lumbora-launch-timer
floor=$build/bench/floor/lumbora-floor
common=(--headless --exit-after-first-frame --device iphone5 --seed 7 --feed-base https://127.0.0.1:9)

# The floor opens the very font the app picked (the app says which in its log: the face it
# ships) and a PNG of the loading scene's size; a second floor opens the face of the whole
# collection that face is cut from, as the app did before it shipped its own; a third maps its
# surface's pages in one call, as the app maps its canvas (there beside start-up), and is
# printed as a figure beside the goals.
font_line=$("$app" "${common[@]}" --documents "$work/probe" 2>&1 | grep -m1 '^font: .*(.*, face [0-9]*)' || true)
if [[ $font_line =~ \((.*),\ face\ ([0-9]+)\) ]]; then
  font=${BASH_REMATCH[1]}
  face=${BASH_REMATCH[2]}
else
  echo "bench: the app named no font; is a face installed?" >&2
  exit 1
fi
collection=$(sed -n 's/^LUMBORA_NOTO_CJK_BOLD:FILEPATH=//p' "$build/CMakeCache.txt")
collection=${collection:-/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc}
png=$build/resources/Icon@2x.png

# Last Draw: the loading scene's 3 s pass in virtual time, then one frame is drawn.
printf 'wait 3100\n' >"$work/last-draw.script"
# Warm documents: made by the timer's first round, which is not counted. With 10,000 draws of
# every game (about 11 MB of caches) they are copied in first.
mkdir -p "$work/warm" "$work/warm-last" "$work/warm-10000"
cp "$build"/bench/draws-10000/*.json "$work/warm-10000/"

echo "== launch to first frame: $runs interleaved rounds (median ms, peak resident KiB)"
"$timer" --runs "$runs" \
  --case floor -- "$floor" --font "$font" --face "$face" --png "$png" \
  --case floor-collection -- "$floor" --font "$collection" --face 3 --png "$png" \
  --case floor-mapped -- "$floor" --font "$font" --face "$face" --png "$png" --mapped \
  --case fresh -- "$app" "${common[@]}" --documents @FRESH@ \
  --case warm -- "$app" "${common[@]}" --documents "$work/warm" \
  --case last-draw -- "$app" "${common[@]}" --documents "$work/warm-last" \
  --script "$work/last-draw.script" \
  --case last-draw-10000 -- "$app" "${common[@]}" --documents "$work/warm-10000" \
  --script "$work/last-draw.script" | tee "$work/launch.txt"

field() {  # CASE KEY
  grep "^case=$1 " "$work/launch.txt" | grep -oE "(^| )$2=[0-9.]+" | cut -d= -f2
}
ratio_goal() {  # WHAT VALUE BASE GOAL UNIT
  awk -v what="$1" -v v="$2" -v b="$3" -v g="$4" -v unit="$5" 'BEGIN {
    r = v / b
    printf "goal  %s: %.1f %s against %.1f %s = %.2fx (goal <= %.1fx): %s\n", what, v, unit, b,
           unit, r, g, (r <= g ? "met" : "missed")
  }' >>"$goals"
}
limit_goal() {  # WHAT VALUE LIMIT UNIT
  awk -v what="$1" -v v="$2" -v l="$3" -v unit="$4" 'BEGIN {
    printf "goal  %s: %.1f %s (goal <= %g %s): %s\n", what, v, unit, l, unit, (v <= l ? "met" : "missed")
  }' >>"$goals"
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

ratio_goal "first frame, fresh documents, against the floor opening the same face" \
  "$(field fresh first_ms)" "$(field floor first_ms)" 1.1 ms
ratio_goal "first frame, warm documents, against the floor opening the same face" \
  "$(field warm first_ms)" "$(field floor first_ms)" 1.1 ms
ratio_goal "first frame, fresh documents, against the floor opening the whole collection" \
  "$(field fresh first_ms)" "$(field floor-collection first_ms)" 1.0 ms
ratio_goal "first frame, warm documents, against the floor opening the whole collection" \
  "$(field warm first_ms)" "$(field floor-collection first_ms)" 1.0 ms
ratio_figure() {  # WHAT VALUE BASE UNIT
  awk -v what="$1" -v v="$2" -v b="$3" -v unit="$4" 'BEGIN {
    printf "figure %s: %.1f %s against %.1f %s = %.2fx\n", what, v, unit, b, unit, v / b
  }' >>"$goals"
}
ratio_figure "first frame, fresh documents, against the floor mapping its surface in one call" \
  "$(field fresh first_ms)" "$(field floor-mapped first_ms)" ms
ratio_figure "first frame, warm documents, against the floor mapping its surface in one call" \
  "$(field warm first_ms)" "$(field floor-mapped first_ms)" ms
limit_goal "peak memory to the first frame, fresh documents (floor $(mib "$(field floor rss_kib)") MiB)" \
  "$(mib "$(field fresh rss_kib)")" 27 MiB
limit_goal "peak memory to the first frame, warm documents" "$(mib "$(field warm rss_kib)")" 27 MiB
limit_goal "peak memory to Last Draw" "$(mib "$(field last-draw rss_kib)")" 27 MiB
ratio_goal "launch to Last Draw, 10,000 draws against the seed data" \
  "$(field last-draw-10000 first_ms)" "$(field last-draw first_ms)" 1.3 ms
ratio_goal "peak memory to Last Draw, 10,000 draws against the seed data" \
  "$(mib "$(field last-draw-10000 rss_kib)")" "$(mib "$(field last-draw rss_kib)")" 1.3 MiB

# The same in a window, where an X server can be had (xvfb-run): the window system's own start
# weighs on both programs alike, so it is printed for the present path, with no goal.
xvfb=()
if [[ -z ${DISPLAY:-} ]] && command -v xvfb-run >/dev/null; then
  xvfb=(xvfb-run -a -s "-screen 0 1280x1400x24")
fi
if [[ -n ${DISPLAY:-} || ${#xvfb[@]} -gt 0 ]]; then
  echo "== the same in a window: $runs interleaved rounds"
  window=(--exit-after-first-frame --device iphone5 --seed 7 --feed-base https://127.0.0.1:9)
  mkdir -p "$work/warm-window"
  "${xvfb[@]}" "$timer" --runs "$runs" \
    --case floor-window -- "$floor" --window --font "$font" --face "$face" --png "$png" \
    --case window -- "$app" "${window[@]}" --documents "$work/warm-window" | tee "$work/window.txt"
  awk '/^case=floor-window / { for (i = 1; i <= NF; i++) if ($i ~ /^first_ms=/) f = substr($i, 10) }
       /^case=window / { for (i = 1; i <= NF; i++) if ($i ~ /^first_ms=/) a = substr($i, 10) }
       END { if (f > 0) printf "window, warm documents: first frame %.1f ms against the floor %.1f ms = %.2fx\n", a, f, a / f }' \
    "$work/window.txt"
fi

# --- Idle on Last Draw in a window: frames presented and CPU time over 5 s ------------------
if [[ -n ${DISPLAY:-} || ${#xvfb[@]} -gt 0 ]]; then
  echo "== idle on Last Draw in a window, 5 s, $idle_runs runs (frames presented, CPU ms)"
  : >"$work/idle.txt"
  for _ in $(seq "$idle_runs"); do
    "${xvfb[@]}" "$build/bench/idle/lumbora-idle-timer" --idle-seconds 5 --device iphone5 \
      --seed 7 --feed-base https://127.0.0.1:9 --documents "$work/warm-window" | tee -a "$work/idle.txt"
  done
  idle_median() {  # KEY
    grep -oE "$1=[0-9.]+" "$work/idle.txt" | cut -d= -f2 | sort -g |
      awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
  }
  limit_goal "frames presented during 5 idle seconds on Last Draw in a window (median)" \
    "$(idle_median frames_presented)" 0 frames
  limit_goal "CPU time over those 5 s, share of one core (median)" \
    "$(awk -v s="$(idle_median cpu_share)" 'BEGIN { print s * 100 }')" 1 %
else
  echo "== idle on Last Draw in a window: no X server (xvfb-run or DISPLAY); not measured"
fi

# --- A results answer of about a megabyte, one per fresh process ----------------------------
echo "== a 1 MB results answer (8,110 draws), last byte to the cache's rename, $runs processes"
ca=$build/test-ca
tools/make-test-ca.sh "$ca"
mkdir -p "$work/answer"
cp "$build/bench/draws-8110/powerball_data_info.json" "$work/answer/"
powerball='/lumbora/data/aus_draw_result_by_type.php?&draw_type=1'
# Served late, so that the other requests (answered 404: nothing else is in the folder) are
# over before it arrives.
"$build/lumbora-results-server" --cert "$ca/server.pem" --key "$ca/server.key" --port 0 \
  --data "$work/answer" --delay "$powerball" 300 >"$work/server.txt" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  grep -q '^listening on ' "$work/server.txt" 2>/dev/null && break
  sleep 0.1
done
base=$(grep -m1 -oE 'https://[^ ]+' "$work/server.txt" || true)
if [[ -z $base ]]; then
  echo "bench: the local results server did not start:" >&2
  cat "$work/server.txt" >&2
  exit 1
fi
: >"$work/answer.txt"
for _ in $(seq "$runs"); do
  "$build/bench/answer/lumbora-answer-timer" --feed-base "$base" --ca-file "$ca/ca.pem" \
    --documents "$(mktemp -d "$work/answer-docs.XXXXXX")" | tee -a "$work/answer.txt"
done
kill "$server_pid" 2>/dev/null || true
server_pid=
median_of() {  # KEY
  grep -oE "$1=[0-9.]+" "$work/answer.txt" | cut -d= -f2 | sort -g |
    awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
limit_goal "1 MB results answer, last byte to the cache's rename (median)" \
  "$(median_of arrival_to_rename_ms)" 5 ms
awk -v v="$(median_of arrival_to_completion_ms)" 'BEGIN {
  printf "figure  1 MB results answer, last byte to its completion, ready once the folder is flushed (median): %.1f ms\n", v
}' >>"$goals"
limit_goal "1 MB results answer, of it on the main thread (median)" "$(median_of main_thread_ms)" 1 ms

echo
echo "== every figure against its goal"
cat "$goals"

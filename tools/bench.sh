#!/usr/bin/env bash
# Builds the benchmarks (build/, RelWithDebInfo) and runs them. Every figure is printed;
# nothing is judged here. Extra arguments go to each Google Benchmark binary
# (e.g. --benchmark_filter=TableView).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBORA_BENCH=ON >/dev/null
cmake --build build -j "$(nproc)"

for bench in build/bench/bench_*; do
  [[ -x "$bench" ]] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done

# The whole app, headless: from launch to the Last Draw screen and out (offline, so no
# network time is counted), five runs.
echo "== headless launch to Last Draw (whole process, 5 runs)"
docs=$(mktemp -d)
trap 'rm -rf "$docs"' EXIT
script=$'wait 3100\nquit\n'
for run in 1 2 3 4 5; do
  start=$(date +%s%N)
  if [[ -x /usr/bin/time ]]; then
    peak=$(printf '%s' "$script" | /usr/bin/time -f '%M' build/lumbora --headless --script - \
      --documents "$docs/$run" --feed-base https://127.0.0.1:9 2>&1 >/dev/null | tail -1)
    peak=" peak ${peak} KiB"
  else
    printf '%s' "$script" | build/lumbora --headless --script - --documents "$docs/$run" \
      --feed-base https://127.0.0.1:9 >/dev/null 2>&1
    peak=""
  fi
  end=$(date +%s%N)
  echo "run $run: $(((end - start) / 1000000)) ms${peak}"
done

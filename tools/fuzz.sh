#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for a given time, starting from the shipped data:
#   tools/fuzz.sh [SECONDS] [TARGET...]      (default: 60 s each; every target)
# Targets: fuzz_records (the record decoders), fuzz_cache (the cache loader), fuzz_script (the
# driver's script parser). What a run learns is kept in build-fuzz/corpus/TARGET, so later runs
# go on from it; a crashing input is written to build-fuzz/artifacts/. Prints each target's
# executions and coverage, and fails if any target finds a crash, a leak or a hang.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_records fuzz_cache fuzz_script)
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz: SECONDS must be a whole number, got $seconds" >&2; exit 2; }

cxx=$(command -v clang++-14 || command -v clang++ || true)
cc=$(command -v clang-14 || command -v clang || true)
[[ -n "$cxx" && -n "$cc" ]] || { echo "fuzz: clang is not installed (tools/deps.sh installs it)" >&2; exit 1; }

build=build-fuzz
CC=$cc CXX=$cxx cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBORA_FUZZ=ON \
  -DLUMBORA_TESTS=OFF -DLUMBORA_BENCH=OFF -DLUMBORA_WERROR=OFF >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}" >/dev/null

mkdir -p "$build/artifacts"
failed=0
passed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  case "$target" in
    fuzz_script)
      seeds=(tests/fuzz/seeds/script)
      cp tools/*.script tests/window/*.script "$corpus/"
      dict=tests/fuzz/script.dict
      max_len=4096
      ;;
    *)
      seeds=(resources/seed tests/fuzz/seeds/records)
      dict=tests/fuzz/json.dict
      max_len=200000
      ;;
  esac
  log="$build/$target.log"
  echo "== $target: ${seconds} s"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -dict="$dict" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -oE '#[0-9]+[[:space:]]+DONE[[:space:]]+cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 |
          sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+)/\1 edges, \2 features/' || true)
    echo "   $runs executions, coverage ${cov:-?}, corpus $(ls "$corpus" | wc -l) inputs, 0 crashes"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "   FAILED: see $log and $build/artifacts/" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -20 >&2 || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]

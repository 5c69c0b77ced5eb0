#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build (build/), once with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (build-sanitize/), then each
# fuzz target for a short time (build-fuzz/, clang's libFuzzer), then once more built for arm64
# and run under emulation (build-arm64/). The crash-safety test, which kills the app at random
# moments, runs in every test build.
#   tools/test.sh           what CI runs: a few dozen kills per build, 20 s per fuzz target
#   tools/test.sh --long    also 900 kills per build, and 10 minutes per fuzz target
set -euo pipefail
cd "$(dirname "$0")/.."

long=false
fuzz_seconds=20
case "${1:-}" in
  "") ;;
  --long) long=true fuzz_seconds=600 ;;
  *) echo "usage: tools/test.sh [--long]" >&2; exit 2 ;;
esac

tools/deps.sh
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMBORA_TESTS=ON -DLUMBORA_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"
# A long crash-safety run goes past ctest's limit for one test: it runs from the binary.
if $long; then LUMBORA_CRASH_RUNS=900 build/tests/app_tests --gtest_filter='CrashSafety.*'; fi

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLUMBORA_SANITIZE=ON -DLUMBORA_TESTS=ON -DLUMBORA_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
# Leaks are checked, with nothing suppressed.
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs" -LE nosanitize
if $long; then LUMBORA_CRASH_RUNS=900 build-sanitize/tests/app_tests --gtest_filter='CrashSafety.*'; fi
unset ASAN_OPTIONS UBSAN_OPTIONS

tools/fuzz.sh "$fuzz_seconds"

# The arm64 build (a sysroot of Debian's arm64 packages, Debian's cross compilers) and the
# tests again under qemu's user-mode emulation, its package's included (build-arm64/). Every
# test runs there, but the tour's layout check, about nine minutes of processor time under
# emulation over its seven devices and three languages, runs on a sample of them: the iPhone 5
# in each language and the 20:9 phone in English (the layout code is the same on both
# processors, and the native build checks every device and language). --long, and
# tools/cross-test.sh arm64 alone, run it on all of them.
if $long; then
  tools/cross-test.sh arm64
else
  tools/cross-test.sh arm64 -- \
    -E 'TourLayout\..*/(iphone4|ipad|android_phone|android_tablet|720x1440)_|TourLayout\..*/1080x2400_zh'
fi

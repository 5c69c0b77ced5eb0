#!/usr/bin/env bash
# Builds the app and starts it in a phone-sized window. Without a display it says so and
# renders the headless tour (every screen and overlay) to PNG files instead. Extra arguments
# go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The app, what it reads, and the local results server the README's commands start.
cmake --build build -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
  --target lumbora lumbora_resources lumbora_results_server

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/lumbora "$@"
fi

out=${LUMBORA_TOUR_DIR:-$PWD/build/tour}
mkdir -p "$out"
echo "No display found (DISPLAY is not set): rendering a headless tour instead."
sed "s#@OUT@#$out#g" tools/tour.script |
  build/lumbora --headless --seed 7 --script - --documents "$out/documents" "$@"
echo "Tour screenshots are in $out:"
ls -1 "$out"/*.png

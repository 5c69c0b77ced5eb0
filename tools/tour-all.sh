#!/usr/bin/env bash
# Renders the headless tour (tools/tour.script: every screen and overlay) on every device
# preset and on two tall phone screens in every language, into
# build/tour/<device>/<language>/NN-name.png, with the driver's dump of each view beside its
# picture (NN-name.json) and the app's log (log.txt).
# Each run starts from empty documents and stays offline (a closed local port as the feed),
# so it shows the shipped seed data and the same lucky picks every time.
#   tools/tour-all.sh [--sheets] [DEVICE...]
# A DEVICE is a preset (iphone4, iphone5, ipad, android-phone, android-tablet) or a screen's
# size in pixels, WxH (a phone of no known model, as --pixels gives). It defaults to the five
# presets, a 2:1 phone (720x1440) and a 20:9 one (1080x2400). --sheets also puts each run's pictures, eight at a
# time and 320 pixels wide, on contact sheets for review:
# build/tour/<device>/<language>-sheet-N.png (needs ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/.."

sheets=no
devices=()
for arg in "$@"; do
  case $arg in
    --sheets) sheets=yes ;;
    -*) echo "tour-all: unknown option $arg" >&2; exit 2 ;;
    *) devices+=("$arg") ;;
  esac
done
[[ ${#devices[@]} -gt 0 ]] || devices=(iphone4 iphone5 ipad android-phone android-tablet 720x1440 1080x2400)
languages=(en-AU zh-Hant-TW zh-Hans-CN)
out=${LUMBORA_TOUR_DIR:-$PWD/build/tour}
jobs=${LUMBORA_TOUR_JOBS:-6}

if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$jobs" --target lumbora lumbora_resources >/dev/null
# Debian's ImageMagick; an earlier `convert` on PATH may be something else.
if [[ $sheets == yes && ! -x /usr/bin/montage ]]; then
  echo "tour-all: --sheets needs ImageMagick (/usr/bin/montage)" >&2
  exit 2
fi

render() {
  local device=$1 language=$2
  local dir="$out/$device/$language" documents device_flag=--device
  [[ $device =~ ^[0-9]+x[0-9]+$ ]] && device_flag=--pixels
  rm -rf "$dir"
  mkdir -p "$dir"
  documents=$(mktemp -d)
  if sed "s#@OUT@#$dir#g" tools/tour.script |
     build/lumbora --headless "$device_flag" "$device" --language "$language" --seed 7 \
       --feed-base https://127.0.0.1:9 --documents "$documents" --script - >"$dir/log.txt" 2>&1; then
    echo "tour-all: $device $language: $(ls "$dir"/*.png | wc -l) pictures in $dir"
  else
    echo "tour-all: $device $language failed; see $dir/log.txt" >&2
    rm -rf "$documents"
    return 1
  fi
  rm -rf "$documents"
  [[ $sheets == yes ]] || return 0
  # Tablet pictures are too large for ImageMagick's limits in one go: shrink them one by one.
  local thumbs n=0 page=()
  thumbs=$(mktemp -d)
  rm -f "$out/$device/$language"-sheet-*.png
  for picture in "$dir"/*.png; do
    /usr/bin/convert "$picture" -thumbnail 320x "$thumbs/$(basename "$picture")"
    page+=("$thumbs/$(basename "$picture")")
    if [[ ${#page[@]} -eq 8 ]]; then
      n=$((n + 1))
      sheet "$out/$device/$language-sheet-$n.png" "$device $language" "${page[@]}"
      page=()
    fi
  done
  if [[ ${#page[@]} -gt 0 ]]; then
    sheet "$out/$device/$language-sheet-$((n + 1)).png" "$device $language" "${page[@]}"
  fi
  rm -rf "$thumbs"
}

sheet() {
  local file=$1 title=$2
  shift 2
  /usr/bin/montage "$@" -tile 4x -geometry +6+6 -font DejaVu-Sans -pointsize 13 \
    -title "$title" -set label '%t' "$file"
}
export -f render sheet
export out sheets

for device in "${devices[@]}"; do
  for language in "${languages[@]}"; do
    printf '%s %s\n' "$device" "$language"
  done
done | xargs -P "$jobs" -n 2 bash -c 'render "$0" "$1"'

#!/usr/bin/env bash
# Renders every exported image of a resource directory into one PNG for review: one row per
# image, its base, @2x and @4x files side by side at their own pixel size, each labelled with
# its path. Transparent parts show the checkerboard.
#   tools/contact-sheet.sh [RESOURCE_DIR] [OUT.png]
# RESOURCE_DIR defaults to build/resources, OUT.png to contact-sheet.png in the current folder.
set -euo pipefail

resources=${1:-build/resources}
out=${2:-contact-sheet.png}
# Debian's ImageMagick; an earlier `convert` on PATH may be something else.
convert=/usr/bin/convert
identify=/usr/bin/identify
paper="#F4F5F7"

[[ -d "$resources" ]] || { echo "contact-sheet: no resource directory $resources" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t bases < <(cd "$resources" && find . -name '*.png' ! -name '*@2x.png' ! -name '*@4x.png' |
                     sed 's|^\./||' | LC_ALL=C sort)
[[ ${#bases[@]} -gt 0 ]] || { echo "contact-sheet: no images in $resources" >&2; exit 1; }

rows=()
n=0
for base in "${bases[@]}"; do
  stem=${base%.png}
  cells=()
  for suffix in "" "@2x" "@4x"; do
    rel="$stem$suffix.png"
    cell="$work/cell-$n$suffix.png"
    if [[ -f "$resources/$rel" ]]; then
      size=$("$identify" -format "%wx%h" "$resources/$rel")
      "$convert" -size "$size" pattern:checkerboard +level 72%,100% "$resources/$rel" -composite +size +repage \
        \( -background "$paper" -fill black -font DejaVu-Sans -pointsize 13 label:"$rel" \) \
        -background "$paper" -gravity center -append -bordercolor "$paper" -border 8x6 +repage "$cell"
    else
      "$convert" -size 200x40 xc:'#FFD6D6' -font DejaVu-Sans-Bold -pointsize 13 -fill '#B00000' \
        -gravity center -annotate +0+0 "missing $rel" "$cell"
    fi
    cells+=("$cell")
  done
  row="$work/row-$n.png"
  "$convert" -background "$paper" -gravity south "${cells[@]}" +append +repage -bordercolor '#C9CED8' -border 0x1 "$row"
  rows+=("$row")
  n=$((n + 1))
done

"$convert" -background "$paper" -gravity west "${rows[@]}" -append +repage -depth 8 "$out"
echo "contact-sheet: ${#bases[@]} images at three densities -> $out"

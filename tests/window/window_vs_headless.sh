#!/usr/bin/env bash
# Runs one script twice, in a real SDL window under Xvfb and headless, and checks that the
# screenshots of the two runs match closely: the window draws the same tree with the same code,
# its device the size of the window (headless is given that size).
# While the window run pauses after its first screenshot, what the X server really shows in
# the window is captured too and compared with the headless render scaled to the window.
#   window_vs_headless.sh APP SCRIPT OUT_DIR
# APP is the app's command: its binary, after an emulator's words in a build for another
# processor, separated by spaces.
set -euo pipefail
app=$1 script=$2 out=$3
read -r -a app_command <<<"$app"
max_rmse=0.01       # screenshots: normalised root-mean-square error over the whole image
max_share=0.002     # screenshots: share of pixels that differ by more than 10 %
max_rmse_shown=0.03 # the window's own pixels, against a resampled headless render
max_share_shown=0.01

rm -rf "$out"
mkdir -p "$out/window" "$out/headless"
common=(--documents "$out/documents" --feed-base https://127.0.0.1:9 --seed 7)

sed "s#@OUT@#$out/window#g" "$script" >"$out/window.script"
sed "s#@OUT@#$out/headless#g" "$script" >"$out/headless.script"

# The window's title: the app's name, not the program's.
title=Lumbora

# Within the X session: run the app, and once its first screenshot is written grab the
# window by its title.
capture='
  read -r -a app <<<"$1"; out=$2 title=$3; shift 3
  "${app[@]}" --script "$out/window.script" "$@" 2>"$out/window.log" &
  pid=$!
  for _ in $(seq 300); do [[ -s "$out/window/first.png" ]] && break; sleep 0.1; done
  sleep 0.3
  /usr/bin/import -window "$title" "$out/window/shown.png" 2>"$out/import.log" || true
  wait $pid
'
rm -rf "$out/documents"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$capture" _ "$app" "$out" "$title" "${common[@]}" || {
  echo "the window run failed:"; cat "$out/window.log"; exit 1; }
if ! grep -q '^window: .* device pixels' "$out/window.log"; then
  echo "the app did not open a window:"; cat "$out/window.log"; exit 1
fi
if ! grep -q "^window: \"$title\", " "$out/window.log"; then
  echo "the window's title is not \"$title\":"; grep '^window: ' "$out/window.log"; exit 1
fi
# The window's device took the window's pixels: headless draws the same device.
pixels=$(sed -nE 's/^window: .* showing ([0-9]+x[0-9]+) device pixels, the window.s .*/\1/p' "$out/window.log")
[[ -n $pixels ]] || { echo "the window's device did not take the window's size:"; grep '^window: ' "$out/window.log"; exit 1; }
rm -rf "$out/documents"
"${app_command[@]}" --headless --pixels "$pixels" --script "$out/headless.script" "${common[@]}" 2>"$out/headless.log" || {
  echo "the headless run failed:"; cat "$out/headless.log"; exit 1; }

# compare prints its metric on stderr and exits 1 when the images differ at all, 2 on error.
# check NAME A B MAX_RMSE MAX_SHARE
check() {
  local name=$1 a=$2 b=$3 limit_rmse=$4 limit_share=$5 rc rmse differing size
  size=$(/usr/bin/identify -format '%wx%h' "$a")
  [[ "$size" == "$(/usr/bin/identify -format '%wx%h' "$b")" ]] || {
    echo "$name: sizes differ"; return 1; }
  rc=0; rmse=$(/usr/bin/compare -metric RMSE "$a" "$b" null: 2>&1) || rc=$?
  [[ $rc -le 1 ]] || { echo "$name: compare failed: $rmse"; return 1; }
  rc=0; differing=$(/usr/bin/compare -metric AE -fuzz 10% "$a" "$b" "$out/diff-$name" 2>&1) || rc=$?
  [[ $rc -le 1 ]] || { echo "$name: compare failed: $differing"; return 1; }
  rmse=$(sed -E 's/.*\(([0-9.e+-]+)\).*/\1/' <<<"$rmse")
  local pixels=$(( ${size%x*} * ${size#*x} ))
  echo "$name ($size): RMSE $rmse (at most $limit_rmse), $differing pixels off by more than 10 % (at most $limit_share of $pixels)"
  awk -v r="$rmse" -v m="$limit_rmse" -v d="$differing" -v p="$pixels" -v s="$limit_share" \
    'BEGIN { exit !(r <= m && d <= s * p) }' || { echo "$name: the window and headless renders differ"; return 1; }
}

shots=$(grep -c '^screenshot ' "$script")
checked=0
for shot in "$out"/headless/*.png; do
  name=$(basename "$shot")
  [[ -s "$out/window/$name" ]] || { echo "no window screenshot $name"; exit 1; }
  check "$name" "$out/window/$name" "$shot" "$max_rmse" "$max_share"
  checked=$((checked + 1))
done
[[ $checked -eq $shots ]] || { echo "expected $shots screenshots, compared $checked"; exit 1; }

shown="$out/window/shown.png"
[[ -s "$shown" ]] || { echo "the window could not be captured:"; cat "$out/import.log"; exit 1; }
zoomed=$(/usr/bin/identify -format '%wx%h' "$shown")
/usr/bin/convert "$out/headless/first.png" -resize "$zoomed!" "$out/headless/first-zoomed.png"
check shown.png "$shown" "$out/headless/first-zoomed.png" "$max_rmse_shown" "$max_share_shown"

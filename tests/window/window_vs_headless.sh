#!/usr/bin/env bash
# Runs one script twice, in a real SDL window under Xvfb and headless, and checks that the
# screenshots of the two runs match closely: the window draws the same tree with the same code.
#   window_vs_headless.sh APP SCRIPT OUT_DIR [MAX_RMSE] [MAX_DIFFERING_SHARE]
set -euo pipefail
app=$1 script=$2 out=$3
max_rmse=${4:-0.01}         # normalised root-mean-square error over the whole image
max_share=${5:-0.002}       # share of pixels that differ by more than 10 %

rm -rf "$out"
mkdir -p "$out/window" "$out/headless"
common=(--documents "$out/documents" --feed-base https://127.0.0.1:9 --seed 7)

sed "s#@OUT@#$out/window#g" "$script" >"$out/window.script"
sed "s#@OUT@#$out/headless#g" "$script" >"$out/headless.script"

rm -rf "$out/documents"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$app" --script "$out/window.script" "${common[@]}" 2>"$out/window.log" || {
  echo "the window run failed:"; cat "$out/window.log"; exit 1; }
if ! grep -q '^window: .* device pixels' "$out/window.log"; then
  echo "the app did not open a window:"; cat "$out/window.log"; exit 1
fi
rm -rf "$out/documents"
"$app" --headless --script "$out/headless.script" "${common[@]}" 2>"$out/headless.log" || {
  echo "the headless run failed:"; cat "$out/headless.log"; exit 1; }

shots=$(grep -c '^screenshot ' "$script")
checked=0
for shot in "$out"/headless/*.png; do
  name=$(basename "$shot")
  window="$out/window/$name"
  [[ -s "$window" ]] || { echo "no window screenshot $name"; exit 1; }
  size_w=$(/usr/bin/identify -format '%wx%h' "$window")
  size_h=$(/usr/bin/identify -format '%wx%h' "$shot")
  [[ "$size_w" == "$size_h" ]] || { echo "$name: window $size_w, headless $size_h"; exit 1; }
  # compare prints its metric on stderr and exits 1 when the images differ at all, 2 on error.
  rc=0
  rmse=$(/usr/bin/compare -metric RMSE "$window" "$shot" null: 2>&1) || rc=$?
  [[ $rc -le 1 ]] || { echo "$name: compare failed: $rmse"; exit 1; }
  rc=0
  differing=$(/usr/bin/compare -metric AE -fuzz 10% "$window" "$shot" "$out/diff-$name" 2>&1) || rc=$?
  [[ $rc -le 1 ]] || { echo "$name: compare failed: $differing"; exit 1; }
  normalised=$(sed -E 's/.*\(([0-9.e+-]+)\).*/\1/' <<<"$rmse")
  pixels=$(( ${size_h%x*} * ${size_h#*x} ))
  echo "$name ($size_h): RMSE $normalised (at most $max_rmse), $differing pixels off by more than 10 % (at most $max_share of $pixels)"
  awk -v r="$normalised" -v m="$max_rmse" -v d="$differing" -v p="$pixels" -v s="$max_share" \
    'BEGIN { exit !(r <= m && d <= s * p) }' || { echo "$name: the window and headless renders differ"; exit 1; }
  checked=$((checked + 1))
done
[[ $checked -eq $shots ]] || { echo "expected $shots screenshots, compared $checked"; exit 1; }

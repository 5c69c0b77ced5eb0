#!/usr/bin/env bash
# In a window that the window manager (matchbox, as on a phone) gives the whole of a tall X
# screen, the device takes the window's pixels, the display profile is the one its shape gives
# (320x570, centred, with letterbox margins), and every screen uses the margins: the banner
# hangs from the screen's top edge, the tab bar stands on its bottom edge, and the headers and
# lists take the whole height between them (the checks of lumbora-check-layout --edges).
#   screen_edges.sh APP CHECKER RESOURCE_DIR SCRIPT OUT_DIR WIDTHxHEIGHT
# APP and CHECKER are commands (in a cross build, the emulator and the program).
set -euo pipefail
app=$1 checker=$2 resources=$3 script=$4 out=$5 size=$6
read -r -a app_command <<<"$app"
read -r -a checker_command <<<"$checker"
width=${size%x*} height=${size#*x}
rm -rf "$out"
mkdir -p "$out"
sed "s#@OUT@#$out#g" "$script" >"$out/script"
run=(--documents "$out/documents" --feed-base https://127.0.0.1:9 --seed 7 --language en-AU
     --script "$out/script")

"$(dirname "$0")/maximised.sh" "$size" "$out" "${app_command[@]}" "${run[@]}" || {
  echo "the app failed:"; cat "$out/app.log"; exit 1; }

grep -q "^window: \"Lumbora\", $size ($size pixels) showing $size device pixels, the window's " \
  "$out/app.log" || {
  echo "expected a window of $size whose device took its pixels:"
  grep '^window' "$out/app.log" || cat "$out/app.log"
  exit 1
}
# The profile of a screen taller than 1.72 times its width, centred; 1024 pixels or more in
# either direction make a tablet.
python3 - "$width" "$height" "$out"/*.json <<'PY'
import json, sys
width, height = int(sys.argv[1]), int(sys.argv[2])
want = {"W": 320, "H": 570, "ox": 0, "oy": (height * 320 / width - 570) / 2,
        "isTablet": True, "GUIScale": 0.7}
bad = 0
for name in sys.argv[3:]:
    display = json.load(open(name))["display"]
    for key, value in want.items():
        if abs(float(display[key]) - float(value)) > 0.001:
            print(f"{name}: {key} is {display[key]}, not {value}")
            bad += 1
print(f"display: {want}")
sys.exit(1 if bad else 0)
PY
"${checker_command[@]}" --edges "$resources" "$out"/*.json
echo "ok: $size"

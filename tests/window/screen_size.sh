#!/usr/bin/env bash
# The device takes the size the window system gives the app's window before its first frame,
# as on a phone, and draws at the window's own pixels; W, H, ox and oy follow from it.
#   screen_size.sh APP OUT_DIR maximised|high-density
# APP is the app's command (in a cross build, the emulator and the app).
#
# maximised:    a 720x1440 X screen whose window manager (matchbox, as on a phone) gives every
#               window the whole screen, whatever size the app asked for.
# high-density: a Wayland compositor (weston, its kiosk shell filling the screen with the
#               window) on a 360x720 screen at scale 2, nested in an X screen: the window is
#               360x720 units and 720x1440 pixels. What the compositor shows is captured and
#               compared with the app's own screenshot: drawn at 360x720 and scaled up, it
#               would not match.
# Either way the device is 720x1440 pixels, the 320x570 profile with oy = 35.
set -euo pipefail
app=$1 out=$2 how=$3
read -r -a app_command <<<"$app"
rm -rf "$out"
mkdir -p "$out"
cat >"$out/script" <<EOF
wait 3500
dump $out/state.json
screenshot $out/shot.png
wait 500
quit
EOF
run=(--documents "$out/documents" --feed-base https://127.0.0.1:9 --seed 7 --script "$out/script")

case $how in
  maximised)
    "$(dirname "$0")/maximised.sh" 720x1440 "$out" "${app_command[@]}" "${run[@]}" || {
      echo "the app failed:"; cat "$out/app.log"; exit 1; }
    want_window='720x1440 (720x1440 pixels)'
    ;;
  high-density)
    inside='
      out=$1; shift
      export XDG_RUNTIME_DIR=$out/runtime
      mkdir -m 700 "$XDG_RUNTIME_DIR"
      weston --backend=x11-backend.so --shell=kiosk-shell.so --width=360 --height=720 --scale=2 \
        --use-pixman --socket=lumbora-test >"$out/weston.log" 2>&1 &
      compositor=$!
      for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/lumbora-test ]] && break; sleep 0.1; done
      WAYLAND_DISPLAY=lumbora-test SDL_VIDEODRIVER=wayland "$@" 2>"$out/app.log" &
      pid=$!
      # What the compositor shows, once the screenshot is written: its output fills the X screen.
      for _ in $(seq 300); do [[ -s $out/shot.png ]] && break; sleep 0.1; done
      sleep 0.2
      /usr/bin/import -window root "$out/shown.png" 2>"$out/import.log" || true
      wait $pid
      rc=$?
      kill $compositor
      exit $rc
    '
    xvfb-run -a -s "-screen 0 720x1440x24" bash -c "$inside" _ "$out" "${app_command[@]}" "${run[@]}" || {
      echo "the app failed:"; cat "$out/app.log"; cat "$out/weston.log"; exit 1; }
    want_window='360x720 (720x1440 pixels)'
    ;;
  *)
    echo "usage: screen_size.sh APP OUT_DIR maximised|high-density" >&2
    exit 2
    ;;
esac

grep -q "^window: \"Lumbora\", $want_window showing 720x1440 device pixels, the window's " \
  "$out/app.log" || {
  echo "expected a window of $want_window whose device took its 720x1440 pixels:"
  grep '^window' "$out/app.log" || cat "$out/app.log"
  exit 1
}
python3 - "$out/state.json" <<'EOF'
import json, sys
display = json.load(open(sys.argv[1]))["display"]
want = {"W": 320, "H": 570, "ox": 0, "oy": 35}
got = {k: display[k] for k in want}
print("display:", got)
sys.exit(0 if all(abs(got[k] - want[k]) < 0.01 for k in want) else 1)
EOF
size=$(/usr/bin/identify -format '%wx%h' "$out/shot.png")
[[ $size == 720x1440 ]] || { echo "the screenshot is $size, not 720x1440"; exit 1; }

if [[ $how == high-density ]]; then
  [[ -s $out/shown.png ]] || { echo "the compositor's output could not be captured:"; cat "$out/import.log"; exit 1; }
  # The pointer, which the compositor draws over the window, is all that may differ.
  rc=0
  differing=$(/usr/bin/compare -metric AE -fuzz 10% "$out/shown.png" "$out/shot.png" "$out/diff.png" 2>&1) || rc=$?
  [[ $rc -le 1 ]] || { echo "compare failed: $differing"; exit 1; }
  echo "shown against the screenshot: $differing of 1036800 pixels off by more than 10 % (at most 3000)"
  [[ ${differing%.*} -le 3000 ]] || { echo "the window was not drawn at its own pixels"; exit 1; }
fi
echo "ok: $how"

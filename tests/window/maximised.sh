#!/usr/bin/env bash
# Runs a command on a fresh X screen of WIDTHxHEIGHT pixels under Xvfb, whose window manager
# (matchbox, as on a phone) gives every window the whole screen, whatever size it asked for.
# The command's standard error goes to OUT_DIR/app.log, the window manager's to OUT_DIR/wm.log.
#   maximised.sh WIDTHxHEIGHT OUT_DIR COMMAND [ARG...]
set -euo pipefail
size=$1 out=$2
shift 2
inside='
  out=$1; shift
  matchbox-window-manager -use_titlebar no >"$out/wm.log" 2>&1 &
  wm=$!
  sleep 0.5
  "$@" 2>"$out/app.log"
  rc=$?
  kill $wm
  exit $rc
'
xvfb-run -a -s "-screen 0 ${size}x24" bash -c "$inside" _ "$out" "$@"

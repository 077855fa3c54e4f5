#!/usr/bin/env bash
# Under a real window manager: the main window is centred with its frame
# counted, and Alt+F4 (the window manager's close) ends Kladdo with code 0.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

start_display
openbox >/dev/null 2>&1 &
WM_PID=$!
trap 'kill $WM_PID 2>/dev/null; stop_all' EXIT
sleep 1
start_kladdo "$BINARY"
sleep 0.5
window_geometry
read -r left right top bottom < <(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
[ -n "$top" ] && [ "$top" -gt 0 ] || fail "the window manager gave no frame"
frame_w=$((WIN_W + left + right)); frame_h=$((WIN_H + top + bottom))
want_x=$(((1024 - frame_w) / 2)); want_y=$(((768 - frame_h) / 2))
[ $((WIN_X - left)) = "$want_x" ] && [ $((WIN_Y - top)) = "$want_y" ] \
    || fail "frame at $((WIN_X - left)),$((WIN_Y - top)), expected $want_x,$want_y"
screenshot window-manager

click_at 100 120
xdotool type --delay 20 "ungespeichert"
xdotool key --clearmodifiers alt+F4
status=0
wait_for_exit || status=$?
[ "$status" = 0 ] || fail "exit code $status after Alt+F4"
echo "ok"

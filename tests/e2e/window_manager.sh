#!/usr/bin/env bash
# Under a real window manager: the main window ends up centred with its frame
# counted, however late the frame is announced, and stays where the user
# moves it; Alt+F4 (the window manager's close) ends Kladdo with code 0.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

start_display
start_window_manager
start_kladdo "$BINARY"

# Sets FRAME_X FRAME_Y and WANT_X WANT_Y (the centred place of the frame).
frame_place() {
    local left right top bottom
    window_geometry
    read -r left right top bottom < <(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [ -n "$top" ] && [ "$top" -gt 0 ] || return 1
    FRAME_X=$((WIN_X - left)) FRAME_Y=$((WIN_Y - top))
    WANT_X=$(((1024 - WIN_W - left - right) / 2)) WANT_Y=$(((768 - WIN_H - top - bottom) / 2))
}
frame_centred() {
    frame_place && [ "$FRAME_X" = "$WANT_X" ] && [ "$FRAME_Y" = "$WANT_Y" ]
}
wait_until 10 frame_centred || fail "frame at ${FRAME_X:-?},${FRAME_Y:-?}, expected ${WANT_X:-?},${WANT_Y:-?}"
screenshot window-manager

# Moved by the user (here through the window manager), it stays there.
xdotool windowmove "$WINDOW" 40 30
frame_moved() {
    frame_place && [ "$FRAME_X" != "$WANT_X" ]
}
wait_until 10 frame_moved || fail "the window did not move"
moved_to="$FRAME_X,$FRAME_Y"

click_at 100 120
xdotool type --delay 20 "ungespeichert"
# Ctrl+S shows the Save dialog only once Kladdo has handled the move.
xdotool key ctrl+s
await_window "Speichern unter"
xdotool key Escape
await_window_gone "Speichern unter"
frame_place
[ "$FRAME_X,$FRAME_Y" = "$moved_to" ] || fail "the window went back from $moved_to to $FRAME_X,$FRAME_Y"
xdotool key --clearmodifiers alt+F4
status=0
wait_for_exit || status=$?
[ "$status" = 0 ] || fail "exit code $status after Alt+F4"
echo "ok"

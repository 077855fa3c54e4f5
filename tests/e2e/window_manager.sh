#!/usr/bin/env bash
# Under a real window manager: the main window ends up centred with its frame
# counted, however late the frame is announced, and stays where the user
# moves it; a file dialog's frame sits centred across the screen and a third
# of the way down; Alt+F4 (the window manager's close) ends Kladdo with code 0.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

start_display
start_window_manager
start_kladdo "$BINARY"

# Sets FRAME_X FRAME_Y FRAME_W FRAME_H of window $1, its frame included;
# fails until the window manager has announced the frame.
frame_of() {
    local left right top bottom
    window_geometry "$1"
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [ -n "$top" ] && [ "$top" -gt 0 ] || return 1
    FRAME_X=$((WIN_X - left)) FRAME_Y=$((WIN_Y - top))
    FRAME_W=$((WIN_W + left + right)) FRAME_H=$((WIN_H + top + bottom))
}
# Sets the main window's FRAME_X FRAME_Y and WANT_X WANT_Y (the centred place of the frame).
frame_place() {
    frame_of "$WINDOW" || return 1
    WANT_X=$(((1024 - FRAME_W) / 2)) WANT_Y=$(((768 - FRAME_H) / 2))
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
dialog_placed() {
    frame_of "$FOUND" && [ "$FRAME_X,$FRAME_Y" = "$(((1024 - FRAME_W) / 2)),$(((768 - FRAME_H) / 3))" ]
}
wait_until 10 dialog_placed \
    || fail "dialog frame ${FRAME_W:-?}x${FRAME_H:-?} at ${FRAME_X:-?},${FRAME_Y:-?}, expected a third of the way down"
xdotool key Escape
await_window_gone "Speichern unter"
frame_place
[ "$FRAME_X,$FRAME_Y" = "$moved_to" ] || fail "the window went back from $moved_to to $FRAME_X,$FRAME_Y"
xdotool key --clearmodifiers alt+F4
status=0
wait_for_exit || status=$?
[ "$status" = 0 ] || fail "exit code $status after Alt+F4"
echo "ok"

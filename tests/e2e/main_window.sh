#!/usr/bin/env bash
# The real program in a real X server: start, size, typing, New with the
# template, the screenshot as an artifact, and the exit code after Alt+B.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

start_display
start_kladdo "$BINARY"
window_geometry
[ "$WIN_W" = 362 ] && [ "$WIN_H" = 308 ] || fail "client size is ${WIN_W}x${WIN_H}, expected 362x308"

screenshot main-window-start
before=$(brightness main-window-start 10 60 330 200)

click_at 100 120
xdotool type --delay 30 "Hallo Welt"
sleep 0.3

# New: the menu opens on the press; pick "Mit Vorlage" by its accelerator.
xdotool mousemove --sync $((WIN_X + 30)) $((WIN_Y + 25)) mousedown 1
sleep 0.4
xdotool mouseup 1
sleep 0.2
xdotool key m
sleep 0.5
screenshot main-window-template
after=$(brightness main-window-template 10 60 330 200)
awk -v a="$after" -v b="$before" 'BEGIN { exit !(a < b - 0.01) }' \
    || fail "the text area did not change after typing and the template ($before -> $after)"

exit_with_alt_b
echo "ok"

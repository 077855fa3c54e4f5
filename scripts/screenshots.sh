#!/usr/bin/env bash
# Remakes the README's screenshots (docs/*.png) from the real program under Xvfb.
# Usage: scripts/screenshots.sh [path to kladdo]   (default: build/app/kladdo)
set -euo pipefail
cd "$(dirname "$0")/.."
BINARY=$(realpath "${1:-build/app/kladdo}")
ARTIFACTS=$(mktemp -d)
OUT=$(pwd)/docs
source tests/e2e/lib.bash

start_display
start_kladdo "$BINARY"
window_geometry

click_at 100 120
xdotool key --clearmodifiers alt+n
xdotool key m
xdotool key ctrl+Home Down End
xdotool type --delay 20 "Kladdo"
# Over Öffnen until its tool tip (a window of its own) shows.
pointer_to $((WIN_X + 92)) $((WIN_Y + 25))
tip_shown() {
    [ "$(xdotool search --onlyvisible --pid "$KLADDO_PID" 2>/dev/null | wc -l)" -gt 1 ]
}
wait_until 10 tip_shown || fail "no tool tip over Öffnen"
screenshot main
convert "$ARTIFACTS/main.png" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage "$OUT/main-window.png"

click_at 200 200
xdotool key --clearmodifiers alt+i
await_window Info
WINDOW=$FOUND
window_geometry
pointer_to $((WIN_X + 150)) $((WIN_Y + 60))
# Mapped comes before painted: wait for more than the background's colours.
about_painted() {
    screenshot about
    [ "$(convert "$ARTIFACTS/about.png" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" -format '%k' info:)" -gt 8 ]
}
wait_until 10 about_painted || fail "the about box was not painted"
convert "$ARTIFACTS/about.png" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage "$OUT/about-box.png"
rm -rf "$ARTIFACTS"
echo "written: docs/main-window.png docs/about-box.png"

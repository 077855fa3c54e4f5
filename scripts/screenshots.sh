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
sleep 0.4
xdotool key m
sleep 0.3
xdotool key ctrl+Home Down End
xdotool type --delay 20 "Kladdo"
sleep 0.3
xdotool mousemove --sync $((WIN_X + 92)) $((WIN_Y + 25))
sleep 0.8
screenshot main
convert "$ARTIFACTS/main.png" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage "$OUT/main-window.png"

click_at 200 200
xdotool key --clearmodifiers alt+i
ABOUT=$(timeout 10 xdotool search --sync --onlyvisible --name '^Info$' | head -n1)
WINDOW=$ABOUT
window_geometry
xdotool mousemove --sync $((WIN_X + 150)) $((WIN_Y + 60))
sleep 0.5
screenshot about
convert "$ARTIFACTS/about.png" -crop "${WIN_W}x${WIN_H}+${WIN_X}+${WIN_Y}" +repage "$OUT/about-box.png"
rm -rf "$ARTIFACTS"
echo "written: docs/main-window.png docs/about-box.png"

#!/usr/bin/env bash
# Dead keys and the compose key in the real window give Windows-1252 letters:
# typed, saved with Alt+S and compared byte for byte.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

start_display
start_kladdo "$BINARY"
window_geometry
click_at 100 120
xdotool key dead_acute e dead_diaeresis a Multi_key s s
sleep 0.3
saved="$E2E_HOME/umlaute.diz"
xdotool key --clearmodifiers alt+s
sleep 1.2
xdotool key ctrl+a
xdotool type --delay 20 "$saved"
xdotool key Return
sleep 0.8
[ "$(od -An -tx1 "$saved" | tr -d ' \n')" = "e9e4df" ] \
    || fail "saved bytes are $(od -An -tx1 "$saved" 2>/dev/null), expected e9 e4 df"
exit_with_alt_b
echo "ok"

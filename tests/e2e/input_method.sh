#!/usr/bin/env bash
# Dead keys and the compose key in the real window give Windows-1252 letters:
# typed, saved with Alt+S and compared byte for byte.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

start_display
add_keys dead_acute dead_diaeresis Multi_key
start_kladdo "$BINARY"
window_geometry
click_at 100 120
xdotool key dead_acute e dead_diaeresis a Multi_key s s
saved="$E2E_HOME/umlaute.diz"
save_as "$saved"
expect_bytes "$saved" '\xe9\xe4\xdf'
exit_with_alt_b
echo "ok"

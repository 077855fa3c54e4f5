#!/usr/bin/env bash
# Open and Save in a real X server: type, save with Alt+S into a typed path and
# compare the bytes; open a file with LF breaks with Alt+Ö and save it again;
# the dialog's place on the screen; no Qt state left in the config folder.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

start_display
FILES="$E2E_HOME/Dateien"
mkdir -p "$FILES"
add_keys 'odiaeresis Odiaeresis'
start_kladdo "$BINARY"
window_geometry

# Waits for the file dialog titled $1 and for it to sit centred across the
# 1024 x 768 screen and a third of the way down.
await_dialog() {
    await_window "$1"
    DIALOG_TITLE=$1
    DIALOG=$FOUND
    wait_until 10 dialog_placed || fail "the dialog '$1' (${DIALOG_W}x${DIALOG_H}) sits at $DIALOG_X,$DIALOG_Y"
}

dialog_placed() {
    local WIN_X WIN_Y WIN_W WIN_H
    window_geometry "$DIALOG"
    DIALOG_X=$WIN_X DIALOG_Y=$WIN_Y DIALOG_W=$WIN_W DIALOG_H=$WIN_H
    [ "$DIALOG_X" = $(((1024 - DIALOG_W) / 2)) ] && [ "$DIALOG_Y" = $(((768 - DIALOG_H) / 3)) ]
}

confirm_name() {
    type_into_dialog "$DIALOG_TITLE" "$1"
}

# Not where exit_with_alt_b clicks: a move to where the pointer already is never syncs.
click_at 150 200
xdotool type --delay 30 "Hallo Welt"
xdotool key Return
xdotool type --delay 30 "Zweite Zeile"

xdotool key --clearmodifiers alt+s
await_dialog "Speichern unter"
screenshot open-save-dialog
confirm_name "$FILES/FILE_ID.DIZ"
expect_bytes "$FILES/FILE_ID.DIZ" 'Hallo Welt\r\nZweite Zeile'

printf 'Erste Zeile\nZweite Zeile\nDritte Zeile' >"$FILES/lf.diz"
xdotool key --clearmodifiers alt+odiaeresis
await_dialog "Öffnen"
confirm_name "$FILES/lf.diz"
screenshot open-save-opened

xdotool key --clearmodifiers alt+s
await_dialog "Speichern unter"
confirm_name "$FILES/again.diz"
expect_bytes "$FILES/again.diz" 'Erste Zeile\r\nZweite Zeile\r\nDritte Zeile'
expect_bytes "$FILES/FILE_ID.DIZ" 'Hallo Welt\r\nZweite Zeile'

exit_with_alt_b
left=$(ls -A "$E2E_HOME/config")
[ -z "$left" ] || fail "the config folder holds: $left"
echo "ok"

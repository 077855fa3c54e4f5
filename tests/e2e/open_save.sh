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
start_kladdo "$BINARY"
window_geometry

# Polls for up to $1 seconds until the rest of the line succeeds.
wait_until() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

dialog_shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

# Waits for the file dialog titled $1 and checks where it sits: centred across
# the 1024 x 768 screen and a third of the way down.
await_dialog() {
    wait_until 10 dialog_shown "$1" || fail "the dialog '$1' did not appear"
    DIALOG_TITLE=$1
    DIALOG=$(xdotool search --onlyvisible --name "^$1\$" | head -n1)
    sleep 0.5
    local info x y w h
    info=$(xwininfo -id "$DIALOG")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    [ "$x" = $(((1024 - w) / 2)) ] && [ "$y" = $(((768 - h) / 3)) ] \
        || fail "the dialog '$1' (${w}x${h}) sits at $x,$y"
}

# Replaces the name box's text with $1 and confirms with Enter.
confirm_name() {
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.3
    xdotool key Return
    wait_until 10 eval '! dialog_shown "$DIALOG_TITLE"' || fail "the dialog '$DIALOG_TITLE' did not close"
    sleep 0.5
}

expect_bytes() {
    [ -f "$1" ] || fail "$1 was not written"
    cmp -s "$1" <(printf '%b' "$2") || fail "$1 holds $(od -c "$1" | head -n3), expected '$2'"
}

# Not where exit_with_alt_b clicks: a move to where the pointer already is never syncs.
click_at 150 200
xdotool type --delay 30 "Hallo Welt"
xdotool key Return
xdotool type --delay 30 "Zweite Zeile"
sleep 0.3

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

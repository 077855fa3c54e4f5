#!/usr/bin/env bash
# The real program in a real X server: start, size, typing, New with the
# template, the screenshots as artifacts, the saved bytes, "Normal" and Save
# read in one batch, and the exit code after Alt+B.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

# Another window of Kladdo's is mapped with its corner at client point 9, 46,
# where the New menu opens.
menu_shown() {
    local id info
    for id in $(xdotool search --onlyvisible --pid "$KLADDO_PID" 2>/dev/null); do
        [ "$id" = "$WINDOW" ] && continue
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        grep -q "Absolute upper-left X:  $((WIN_X + 9))\$" <<<"$info" \
            && grep -q "Absolute upper-left Y:  $((WIN_Y + 46))\$" <<<"$info" && return 0
    done
    return 1
}

start_display
start_kladdo "$BINARY"
window_geometry
[ "$WIN_W" = 362 ] && [ "$WIN_H" = 308 ] || fail "client size is ${WIN_W}x${WIN_H}, expected 362x308"
screenshot main-window-start

click_at 100 120
xdotool type --delay 30 "Hallo Welt"

# New: the menu opens on the press; pick "Mit Vorlage" by its accelerator.
pointer_to $((WIN_X + 30)) $((WIN_Y + 25))
xdotool mousedown 1
wait_until 10 menu_shown || fail "the New menu did not open on the press"
xdotool mouseup 1
xdotool key m
wait_until 10 eval '! menu_shown' || fail "the New menu did not close"
screenshot main-window-template

saved="$E2E_HOME/vorlage.diz"
save_as "$saved"
expect_bytes "$saved" 'Hallo Welt\r\n   Programname : \r\n       Version : \r\n        Author : \r\n     Copyright : \r\n      Addresse : \r\n\r\n'

# A busy program reads N and Alt+S in one batch while the menu has the
# keyboard: "Normal" empties the text before Save writes it. The program is
# stopped until Xvfb has answered another client, which it does only after
# writing out the keys for the program.
xdotool key --clearmodifiers alt+n
wait_until 10 menu_shown || fail "Alt+N opened no menu"
kill -STOP "$KLADDO_PID"
xdotool key n
xdotool key --clearmodifiers alt+s
xdpyinfo_quiet
kill -CONT "$KLADDO_PID"
emptied="$E2E_HOME/normal.diz"
await_window "Speichern unter"
type_into_dialog "Speichern unter" "$emptied"
expect_bytes "$emptied" ''
exit_with_alt_b
echo "ok"

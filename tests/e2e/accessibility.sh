#!/usr/bin/env bash
# What a screen reader finds in the real program, read through AT-SPI on a
# session bus of the test's own: the toolbar buttons with names, roles, hints
# and press actions, the status texts as they follow a key release, and the
# about dialog's texts, opened through the Info button's press action. A
# status text that changes is announced by an event, as a screen reader needs.
BINARY=$1
ARTIFACTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KLADDO_OWN_BUS:-}" ]; then
    exec env KLADDO_OWN_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
source "$HERE/lib.bash"

reader() {
    /usr/bin/python3 "$HERE/accessibility.py" "$@" || fail "accessibility check '$*'"
}

start_display
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_HOME/at-spi.log" 2>&1 &
BUS_PID=$!
trap 'kill $BUS_PID 2>/dev/null; stop_all' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_kladdo "$BINARY"
window_geometry

reader buttons
reader status "1: 1"
reader status "Maximale Zeilenlänge 42 Zeichen"

click_at 100 120
xdotool type --delay 20 "Hallo"
reader status "1: 6"
reader announced "2: 1" xdotool key Return

reader press Info
reader about
reader press OK
for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name '^Info$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Info$' >/dev/null 2>&1 && fail "OK's press action left the about dialog open"

# Away from the text area first: the exit check clicks there.
xdotool mousemove $((WIN_X + 200)) $((WIN_Y + 200))
exit_with_alt_b
echo "ok"

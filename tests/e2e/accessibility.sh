#!/usr/bin/env bash
# What a screen reader finds in the real program, read through AT-SPI on a
# session bus of the test's own: the toolbar buttons with names, roles, hints
# and press actions, the status texts as they follow a key release, the New
# menu and the about dialog with its texts, opened by the press actions. A
# status text that changes is announced by an event, as a screen reader needs.
BINARY=$1
ARTIFACTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.bash"
run_on_own_session_bus "$@"

reader() {
    /usr/bin/python3 "$HERE/accessibility.py" "$@" || fail "accessibility check '$*'"
}

start_display
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_HOME/at-spi.log" 2>&1 &
stop_on_exit $!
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

# Qt keeps popup menus out of the tree (a reader hears of them by events), so
# the menu that New's press action opens is looked for on the screen.
other_windows() {
    xdotool search --onlyvisible --pid "$KLADDO_PID" 2>/dev/null | grep -vx "$WINDOW" | wc -l
}
reader press Neu
for _ in $(seq 1 100); do [ "$(other_windows)" -gt 0 ] && break; sleep 0.1; done
[ "$(other_windows)" -gt 0 ] || fail "New's press action opened no menu"
xdotool key Escape
for _ in $(seq 1 100); do [ "$(other_windows)" = 0 ] && break; sleep 0.1; done
[ "$(other_windows)" = 0 ] || fail "the New menu did not close on Esc"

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

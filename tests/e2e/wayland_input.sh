#!/usr/bin/env bash
# Kladdo as a Wayland client with real input through the compositor: weston
# runs nested in Xvfb, which gives it a keyboard that xdotool types on.
# Typing, the template chosen with M and Ctrl+S read in one batch by a busy
# program, the Save dialog (the saved bytes) and Alt+B with exit code 0.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

start_display
# No key repeat: a key held down below waits for a condition, not a time.
printf '[keyboard]\nrepeat-rate=0\n' >"$E2E_HOME/weston.ini"
# Its protocol log tells which keys it has sent to the program.
WAYLAND_DEBUG=server weston --config="$E2E_HOME/weston.ini" --backend=x11-backend.so --socket=kladdo-test --width=1024 --height=768 --idle-time=0 \
    >"$E2E_HOME/weston.log" 2>&1 &
stop_on_exit $!
wait_until 20 test -S "$XDG_RUNTIME_DIR/kladdo-test" || fail "weston did not start: $(cat "$E2E_HOME/weston.log")"

# The protocol log tells when a window has appeared and has the keyboard.
LOG="$E2E_HOME/kladdo.log"
(unset DISPLAY; WAYLAND_DISPLAY=kladdo-test QT_QPA_PLATFORM=wayland QT_IM_MODULE=compose WAYLAND_DEBUG=client exec "$BINARY") >"$LOG" 2>&1 &
KLADDO_PID=$!
titled() {
    grep -q "xdg_toplevel@[0-9]*\\.set_title(\"$1\")" "$LOG"
}
keyboard_entries() {
    grep -c 'wl_keyboard@[0-9]*\.enter(' "$LOG" || true
}
# Qt makes a window active, and so takes keys for it, only once the
# compositor has answered the sync that Qt sends when the keyboard leaves or
# enters one of its windows: true once that has happened for an entry after
# the first $1.
active_after() {
    awk -v before="$1" '
        /wl_keyboard@[0-9]*\.(enter|leave)\(/ {
            if ($0 ~ /enter/) { entries++; enteredAt = NR }
            if (want == "") armed = 1
            next
        }
        armed && /-> wl_display@1\.sync\(new id wl_callback@/ {
            match($0, /wl_callback@[0-9]+/); want = substr($0, RSTART, RLENGTH) ".done("; armed = 0; next
        }
        want != "" && index($0, want) { answeredAt = NR; want = "" }
        END { exit !(entries > before && answeredAt > enteredAt) }' "$LOG"
}

wait_until 20 titled Kladdo || fail "the window 'Kladdo' did not appear"
wait_until 20 active_after 0 || fail "the window never got the keyboard"

xdotool type --delay 30 "Hallo Welt"
# Weston dismisses a popup whose grab names a key event that is no longer
# the latest key event (a release counts) when the grab reaches it: hold
# Alt+N until the menu is on the output.
popups_created() {
    grep -c -- '-> xdg_surface@[0-9]*\.get_popup(' "$LOG" || true
}
menu_mapped_after() {
    awk -v before="$1" '
        /-> xdg_wm_base@[0-9]*\.get_xdg_surface\(/ {
            match($0, /xdg_surface@[0-9]+/); xdgSurface = substr($0, RSTART, RLENGTH)
            match($0, /wl_surface@[0-9]+/); surfaceOf[xdgSurface] = substr($0, RSTART, RLENGTH)
            next
        }
        /-> xdg_surface@[0-9]*\.get_popup\(/ {
            if (++popups > before) { match($0, /xdg_surface@[0-9]+/); want = surfaceOf[substr($0, RSTART, RLENGTH)] ".enter(" }
            next
        }
        want != "" && !/->/ && index($0, want) { mapped = 1 }
        END { exit !mapped }' "$LOG"
}
keys_sent() {
    grep -c -- '-> wl_keyboard@[0-9]*\.key(' "$E2E_HOME/weston.log" || true
}
keys_sent_after() {
    [ "$(keys_sent)" -ge "$1" ]
}
popups=$(popups_created)
xdotool keydown --clearmodifiers alt+n
wait_until 20 menu_mapped_after "$popups" || fail "Alt+N opened no menu"
# A busy program reads the rest in one batch: the program is stopped until
# weston has sent it the eight key events and then answered another client,
# which it does only after writing out what it had for the program.
kill -STOP "$KLADDO_PID"
expected=$(($(keys_sent) + 8))
entries=$(keyboard_entries)
xdotool keyup alt+n
xdotool key m
xdotool key --clearmodifiers ctrl+s
wait_until 20 keys_sent_after "$expected" || fail "weston did not send the keys"
WAYLAND_DISPLAY=kladdo-test weston-info >/dev/null
kill -CONT "$KLADDO_PID"
wait_until 20 titled "Speichern unter" || fail "Ctrl+S showed no Save dialog"
wait_until 20 active_after "$entries" || fail "the Save dialog never got the keyboard"
saved="$E2E_HOME/wayland.diz"
xdotool key ctrl+a
xdotool type --delay 20 "$saved"
entries=$(keyboard_entries)
xdotool key Return
expect_bytes "$saved" 'Hallo Welt\r\n   Programname : \r\n       Version : \r\n        Author : \r\n     Copyright : \r\n      Addresse : \r\n\r\n'
screenshot wayland-input

wait_until 20 active_after "$entries" || fail "the window did not get the keyboard back"
xdotool key --clearmodifiers alt+b
status=0
wait_for_exit || status=$?
[ "$status" = 0 ] || fail "exit code $status after Alt+B"
echo "ok"

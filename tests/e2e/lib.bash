# Shared by the end-to-end scripts: a private X server and the program in it.
# Usage: source lib.bash; start_display; start_kladdo <binary>; ...; stop_all

set -eEuo pipefail
# A command that ends the script through set -e says where, in functions too.
trap 'echo "FAIL: line $LINENO of ${BASH_SOURCE[0]}: $BASH_COMMAND" >&2' ERR

XVFB_PID=""
KLADDO_PID=""
E2E_HOME=""
HELPER_PIDS=()

# Runs the calling script again inside a session bus of its own, so that the
# accessibility bus, the program and a screen reader it starts meet no one
# else's: call it right after sourcing this file, with the script's "$@".
run_on_own_session_bus() {
    [ -z "${KLADDO_OWN_SESSION_BUS:-}" ] || return 0
    exec env KLADDO_OWN_SESSION_BUS=1 dbus-run-session -- bash "$0" "$@"
}

xdpyinfo_quiet() {
    xdpyinfo >/dev/null 2>&1
}

start_display() {
    E2E_HOME=$(mktemp -d)
    mkdir -p "$E2E_HOME/runtime" "$E2E_HOME/config" && chmod 700 "$E2E_HOME/runtime"
    local fd_file="$E2E_HOME/display"
    exec 9>"$fd_file"
    # -noreset: a probe that disconnects as the last client must not make the
    # server reset under the next one to connect.
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset >"$E2E_HOME/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 9>&-
    wait_until 20 test -s "$fd_file" || fail "Xvfb did not start: $(cat "$E2E_HOME/xvfb.log")"
    export DISPLAY=":$(head -n1 "$fd_file")"
    wait_until 20 xdpyinfo_quiet \
        || fail "Xvfb on $DISPLAY does not answer: $(cat "$E2E_HOME/xvfb.log")"
    export XDG_RUNTIME_DIR="$E2E_HOME/runtime" XDG_CONFIG_HOME="$E2E_HOME/config" HOME="$E2E_HOME"
    unset QT_QPA_PLATFORM
}

# Starts the accessibility bus of this session (the script runs on its own
# session bus: run_on_own_session_bus) and waits until it answers.
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_HOME/at-spi.log" 2>&1 &
    stop_on_exit $!
    wait_until 10 accessibility_bus_up || fail "the accessibility bus did not come up: $(cat "$E2E_HOME/at-spi.log")"
}

# The program with its accessibility on, on this session's accessibility bus.
start_accessible_kladdo() {
    start_display
    start_accessibility_bus
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    start_kladdo "$1"
    window_geometry
}

accessibility_bus_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}

# A window manager that frames the windows, as on a desktop.
start_window_manager() {
    openbox >"$E2E_HOME/openbox.log" 2>&1 &
    stop_on_exit $!
    wait_until 20 window_manager_running || fail "openbox did not start: $(cat "$E2E_HOME/openbox.log")"
}

window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Gives keys that the server's keymap lacks keycodes of their own (call it
# before start_kladdo): for such a key xdotool changes the keymap while it
# types and turns it back, which a busy Kladdo may read only afterwards.
add_keys() {
    local free=(93 97 103 120) args=() i=0 key
    for key in "$@"; do
        args+=(-e "keycode ${free[i]} = $key")
        i=$((i + 1))
    done
    xmodmap "${args[@]}"
}

start_kladdo() {
    "$1" >"$E2E_HOME/kladdo.log" 2>&1 &
    KLADDO_PID=$!
    WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kladdo$' | head -n1) || true
    [ -n "$WINDOW" ] || fail "the window 'Kladdo' did not appear (process $(kill -0 "$KLADDO_PID" 2>/dev/null \
        && echo running || echo gone); windows: $(xwininfo -root -tree 2>/dev/null | grep -ci kladdo))"
}

# Polls every 0.1 s, for up to $1 seconds, until the rest of the line succeeds.
wait_until() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to 20 s (a first file dialog on a busy machine is slow) for a window
# with exactly this title to be mapped; sets FOUND to its id.
await_window() {
    FOUND=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || true
    [ -n "$FOUND" ] || fail "the window '$1' did not appear"
}

window_shown() {
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1
}

await_window_gone() {
    wait_until 20 eval "! window_shown '$1'" || fail "the window '$1' did not close"
}

# Moves the pointer to a point of the screen and returns once it is there.
# A synchronised move to where the pointer already is would wait for a
# motion that never comes.
pointer_to() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    [ "$X" = "$1" ] && [ "$Y" = "$2" ] && return 0
    xdotool mousemove --sync "$1" "$2"
}

holds_bytes() {
    cmp -s "$1" <(printf '%b' "$2")
}

# Waits until the file $1 holds exactly the bytes printf '%b' makes of $2.
expect_bytes() {
    wait_until 20 holds_bytes "$1" "$2" \
        || fail "$1 holds $(od -c "$1" 2>/dev/null | head -n3), expected '$2'"
}

# Saves the text through the Save dialog (Alt+S) under the path $1.
save_as() {
    xdotool key --clearmodifiers alt+s
    await_window "Speichern unter"
    type_into_dialog "Speichern unter" "$1"
}

# Whether the window titled $1 has the keyboard focus.
has_focus() {
    local focused
    focused=$(xdotool getwindowfocus 2>/dev/null) || return 1
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -qx "$focused"
}

# Replaces the name box's text of the dialog titled $1 with $2 and confirms.
# A dialog is shown before it has the keyboard: keys typed in between are lost.
type_into_dialog() {
    wait_until 20 has_focus "$1" || fail "the window '$1' did not get the keyboard focus"
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    xdotool key Return
    await_window_gone "$1"
}

# Client geometry of the main window (or of the window $1): sets WIN_X WIN_Y
# WIN_W WIN_H.
window_geometry() {
    local info
    info=$(xwininfo -id "${1:-$WINDOW}")
    WIN_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    WIN_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    WIN_W=$(awk '/Width:/ {print $2}' <<<"$info")
    WIN_H=$(awk '/Height:/ {print $2}' <<<"$info")
}

# Clicks at a point of the window's client area.
click_at() {
    pointer_to $((WIN_X + $1)) $((WIN_Y + $2))
    xdotool click 1
}

screenshot() {
    mkdir -p "$ARTIFACTS"
    import -window root "$ARTIFACTS/$1.png"
}

# Mean brightness (0..1) of a client-area rectangle in a screenshot.
brightness() {
    convert "$ARTIFACTS/$1.png" -crop "$4x$5+$((WIN_X + $2))+$((WIN_Y + $3))" -colorspace Gray -format '%[fx:mean]' info:
}

kladdo_ended() {
    ! kill -0 "$KLADDO_PID" 2>/dev/null
}

wait_for_exit() {
    local status=0
    wait_until 10 kladdo_ended || fail "Kladdo did not end"
    wait "$KLADDO_PID" || status=$?
    KLADDO_PID=""
    return "$status"
}

# Exit with Alt+B after a click into the text area; fails unless the exit code is 0.
exit_with_alt_b() {
    click_at 100 120
    xdotool key --clearmodifiers alt+b
    local status=0
    wait_for_exit || status=$?
    [ "$status" = 0 ] || fail "exit code $status after Alt+B"
}

fail() {
    echo "FAIL: $*" >&2
    [ -n "$E2E_HOME" ] && [ -f "$E2E_HOME/kladdo.log" ] && cat "$E2E_HOME/kladdo.log" >&2
    exit 1
}

# Processes a script starts beside the program (a compositor, a bus, a
# clipboard owner); stop_all ends them first.
stop_on_exit() {
    HELPER_PIDS+=("$@")
}

process_gone() {
    ! kill -0 "$1" 2>/dev/null
}

stop_all() {
    local pid
    local pids=("${HELPER_PIDS[@]}" $KLADDO_PID $XVFB_PID)
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        # One that a test has stopped ends once it goes on.
        kill -CONT "$pid" 2>/dev/null || true
    done
    # A screen reader or speech server writes into the home folder as it
    # goes: the folder can go only after them.
    for pid in "${pids[@]}"; do
        wait_until 10 process_gone "$pid" || true
    done
    [ -z "$E2E_HOME" ] || wait_until 10 rm -rf "$E2E_HOME" || echo "could not remove $E2E_HOME" >&2
}
trap stop_all EXIT

# Shared by the end-to-end scripts: a private X server and the program in it.
# Usage: source lib.bash; start_display; start_kladdo <binary>; ...; stop_all

set -euo pipefail

XVFB_PID=""
KLADDO_PID=""
E2E_HOME=""

start_display() {
    E2E_HOME=$(mktemp -d)
    mkdir -p "$E2E_HOME/runtime" "$E2E_HOME/config" && chmod 700 "$E2E_HOME/runtime"
    local fd_file="$E2E_HOME/display"
    exec 9>"$fd_file"
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp >"$E2E_HOME/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$fd_file" ] && break
        sleep 0.1
    done
    exec 9>&-
    export DISPLAY=":$(head -n1 "$fd_file")"
    export XDG_RUNTIME_DIR="$E2E_HOME/runtime" XDG_CONFIG_HOME="$E2E_HOME/config" HOME="$E2E_HOME"
    unset QT_QPA_PLATFORM
}

start_kladdo() {
    "$1" >"$E2E_HOME/kladdo.log" 2>&1 &
    KLADDO_PID=$!
    WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kladdo$' | head -n1)
    [ -n "$WINDOW" ] || fail "the window 'Kladdo' did not appear"
    sleep 0.3
}

# Client geometry of the main window: sets WIN_X WIN_Y WIN_W WIN_H.
window_geometry() {
    local info
    info=$(xwininfo -id "$WINDOW")
    WIN_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    WIN_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    WIN_W=$(awk '/Width:/ {print $2}' <<<"$info")
    WIN_H=$(awk '/Height:/ {print $2}' <<<"$info")
}

# Clicks at a point of the window's client area.
click_at() {
    xdotool mousemove --sync $((WIN_X + $1)) $((WIN_Y + $2)) click 1
    sleep 0.2
}

screenshot() {
    mkdir -p "$ARTIFACTS"
    import -window root "$ARTIFACTS/$1.png"
}

# Mean brightness (0..1) of a client-area rectangle in a screenshot.
brightness() {
    convert "$ARTIFACTS/$1.png" -crop "$4x$5+$((WIN_X + $2))+$((WIN_Y + $3))" -colorspace Gray -format '%[fx:mean]' info:
}

wait_for_exit() {
    local status=0
    for _ in $(seq 1 100); do
        kill -0 "$KLADDO_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$KLADDO_PID" 2>/dev/null; then
        fail "Kladdo did not end"
    fi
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

stop_all() {
    [ -n "$KLADDO_PID" ] && kill "$KLADDO_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "$E2E_HOME" ] && rm -rf "$E2E_HOME"
}
trap stop_all EXIT

#!/usr/bin/env bash
# Kladdo as a native Wayland client under a headless weston of its own: the
# real program starts and shows its window; then the window is driven in the
# process (WaylandTest), since a headless compositor has no input devices.
BINARY=$1
ARTIFACTS=$2
WAYLAND_TEST=$3
source "$(dirname "$0")/lib.bash"

E2E_HOME=$(mktemp -d)
mkdir -p "$E2E_HOME/runtime" "$E2E_HOME/config" && chmod 700 "$E2E_HOME/runtime"
export XDG_RUNTIME_DIR="$E2E_HOME/runtime" XDG_CONFIG_HOME="$E2E_HOME/config" HOME="$E2E_HOME"
unset DISPLAY
weston --backend=headless-backend.so --socket=kladdo-test --width=1024 --height=768 --idle-time=0 \
    >"$E2E_HOME/weston.log" 2>&1 &
stop_on_exit $!
wait_until 20 test -S "$XDG_RUNTIME_DIR/kladdo-test" || fail "weston did not start: $(cat "$E2E_HOME/weston.log")"
export WAYLAND_DISPLAY=kladdo-test QT_QPA_PLATFORM=wayland
# Qt's input method for Wayland asks the seat, which a headless compositor lacks.
export QT_IM_MODULE=compose

# The real program: its window gets its title and a first frame is committed.
WAYLAND_DEBUG=client "$BINARY" >"$E2E_HOME/kladdo.log" 2>&1 &
KLADDO_PID=$!
window_shown() {
    grep -q 'xdg_toplevel@[0-9]*\.set_title("Kladdo")' "$E2E_HOME/kladdo.log" \
        && grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$E2E_HOME/kladdo.log"
}
wait_until 20 window_shown || fail "Kladdo showed no window under Wayland"
kill -0 "$KLADDO_PID" 2>/dev/null || fail "Kladdo ended by itself"
if grep -v '^\[' "$E2E_HOME/kladdo.log" | grep -iE 'error|fail|could not'; then
    fail "Kladdo complained under Wayland"
fi
kill "$KLADDO_PID"
wait "$KLADDO_PID" 2>/dev/null || true
KLADDO_PID=""

# The test makes a runtime folder of its own: name the socket by its path.
WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/kladdo-test" TMPDIR="$E2E_HOME" LANG=de_DE.UTF-8 stdbuf -oL "$WAYLAND_TEST" || fail "the window misbehaved under Wayland"
echo "ok"

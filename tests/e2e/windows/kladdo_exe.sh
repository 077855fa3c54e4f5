#!/usr/bin/env bash
# The real kladdo.exe under Wine in Xvfb, run from a folder of its own as the
# zip unpacks it (nothing found through WINEPATH): the window and its client
# area, typing, Save through the dialog with exact bytes, Open, the about box,
# Alt+B with exit code 0.
#   kladdo_exe.sh BUILD_FOLDER ARTIFACTS WINEPREFIX
BUILD=$1
ARTIFACTS=$2/windows
PREFIX=$3
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../lib.bash"
source "$HERE/wine.bash"

start_display
PROGRAM="$E2E_HOME/Kladdo"
cmake --install "$BUILD" --prefix "$PROGRAM" >/dev/null
FILES="$E2E_HOME/Dateien"
mkdir -p "$FILES"
add_keys 'odiaeresis Odiaeresis' 'adiaeresis Adiaeresis' 'udiaeresis Udiaeresis'

start_kladdo_exe() {
    (cd "$E2E_HOME" && exec /usr/lib/wine/wine64 "$PROGRAM/kladdo.exe") >"$E2E_HOME/kladdo.log" 2>&1 &
    KLADDO_PID=$!
    await_window Kladdo
    WINDOW=$FOUND
}

start_kladdo_exe
wait_until 20 client_is 362 308 || fail "client area ${WIN_W}x${WIN_H}, expected 362x308"
# The status bar shows its panels once the window is up.
screenshot started

# Windows names of the Unix folder, as the dialog takes them.
winpath() {
    echo "Z:$1"
}

click_at 150 200
xdotool type --delay 30 "Hallo Welt"
xdotool key Return
xdotool type --delay 30 "Zweite Zeile $(printf '\xc3\xa4\xc3\xb6\xc3\xbc')"
screenshot typed

xdotool key --clearmodifiers alt+s
await_window "Speichern unter"
screenshot save-dialog
type_into_dialog "Speichern unter" "$(winpath "$FILES/FILE_ID.DIZ")"
expect_bytes "$FILES/FILE_ID.DIZ" 'Hallo Welt\r\nZweite Zeile \xe4\xf6\xfc'

printf 'Erste Zeile\nZweite Zeile\rDritte Zeile' >"$FILES/lf.diz"
xdotool key --clearmodifiers ctrl+o
await_window "Öffnen"
type_into_dialog "Öffnen" "$(winpath "$FILES/lf.diz")"
xdotool key --clearmodifiers alt+s
await_window "Speichern unter"
type_into_dialog "Speichern unter" "$(winpath "$FILES/again.diz")"
expect_bytes "$FILES/again.diz" 'Erste Zeile\r\nZweite Zeile\r\nDritte Zeile'
expect_bytes "$FILES/FILE_ID.DIZ" 'Hallo Welt\r\nZweite Zeile \xe4\xf6\xfc'
[ -z "$(find "$FILES" -name '.kladdo-*')" ] || fail "a temporary file was left: $(ls -A "$FILES")"

xdotool key --clearmodifiers alt+i
await_window Info
screenshot about
xdotool key Return
await_window_gone Info

exit_with_alt_b
echo "ok"

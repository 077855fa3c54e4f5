#!/usr/bin/env bash
# The real kladdo.exe under Wine in Xvfb, run from a folder of its own as the
# zip unpacks it (nothing found through WINEPATH): the window and its client
# area, typing, Save through the dialog with exact bytes, Open, the position
# panel after a large Open confirmed with Enter, the about box, Alt+B with
# exit code 0.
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
# The position panel's pixels in screenshot $1 are those of screenshot $2.
panel_of() {
    convert "$ARTIFACTS/$1.png" -crop "76x16+$((WIN_X + 2))+$((WIN_Y + 290))" +repage "$ARTIFACTS/$1-panel.png"
}
same_panel() {
    panel_of "$1" && panel_of "$2"
    [ "$(compare -metric AE "$ARTIFACTS/$1-panel.png" "$ARTIFACTS/$2-panel.png" null: 2>&1)" = 0 ]
}
# The status bar shows its panels once the window is up: "1: 1" at start.
panel_drawn() {
    screenshot started
    panel_of started
    [ "$(convert "$ARTIFACTS/started-panel.png" -format '%[fx:standard_deviation>0]' info:)" = 1 ]
}
wait_until 20 panel_drawn || fail "the position panel shows no text"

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

panel_shows_one_one() {
    screenshot panel-now
    same_panel panel-now started
}
# The release of the Enter that confirmed the dialog reaches the text area
# once the load is over: the panel shows the caret at the start, "1: 1".
{ yes 'Zweiundvierzig Zeichen in einer jeden Zeile.' || true; } | head -c 100000000 >"$FILES/gross.diz"
click_at 150 200
screenshot before-large-open
same_panel before-large-open started && fail "the panel shows 1: 1 before the large Open"
xdotool key --clearmodifiers ctrl+o
await_window "Öffnen"
# Wine may take the dialog off the screen only once the load is over, which
# on a busy machine takes longer than type_into_dialog waits.
wait_until 20 has_focus "Öffnen" || fail "the window 'Öffnen' did not get the keyboard focus"
xdotool key ctrl+a
xdotool type --delay 20 "$(winpath "$FILES/gross.diz")"
xdotool key Return
# A look at the panel takes longer than wait_until's tick: bounded by the clock.
deadline=$((SECONDS + 120))
until ! window_shown "Öffnen" && panel_shows_one_one; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the panel did not show 1: 1 after the large Open (see panel-now.png)"
    sleep 0.1
done
rm "$FILES/gross.diz"

xdotool key --clearmodifiers alt+i
await_window Info
screenshot about
xdotool key Return
await_window_gone Info

exit_with_alt_b
echo "ok"

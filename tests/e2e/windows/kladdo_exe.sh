#!/usr/bin/env bash
# The real kladdo.exe under Wine in Xvfb, run from a folder of its own as the
# zip unpacks it (nothing found through WINEPATH): the window and its client
# area, typing, Save through the dialog with exact bytes, Open, one Return
# for a full path typed through a large folder, a folder entered by name, the
# position panel after a large Open confirmed with Enter, the about box, Alt+B
# with exit code 0; the fixed frames of the main window and the about box, where
# each window's frame is placed, as Windows reports them, also at 144 dpi,
# and the caption's small icon.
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

# What Windows says of the window titled $1 (window_probe.exe): sets STYLE,
# EXSTYLE, FRAME_X, FRAME_Y, FRAME_W, FRAME_H, SCREEN_W and SCREEN_H.
probe_window() {
    local line
    # The title reaches the probe through Wine's conversion of its arguments.
    line=$(LC_ALL=C.UTF-8 /usr/lib/wine/wine64 "$BUILD/tests/window_probe.exe" "$1" 2>/dev/null) || return 1
    [[ $line =~ ^style=([0-9a-f]+)\ exstyle=([0-9a-f]+)\ window=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+)\ client=[0-9]+,[0-9]+\ screen=([0-9]+),([0-9]+) ]] \
        || return 1
    STYLE=$((16#${BASH_REMATCH[1]})) EXSTYLE=$((16#${BASH_REMATCH[2]}))
    FRAME_X=${BASH_REMATCH[3]} FRAME_Y=${BASH_REMATCH[4]} FRAME_W=${BASH_REMATCH[5]} FRAME_H=${BASH_REMATCH[6]}
    SCREEN_W=${BASH_REMATCH[7]} SCREEN_H=${BASH_REMATCH[8]}
}
# The frame of window $1, as Windows draws it, lies where a rule puts it:
# centred across the screen and down to 1/$2 of the room left.
expect_frame_placed() {
    wait_until 20 probe_window "$1" || fail "window_probe.exe does not find '$1'"
    local x=$(((SCREEN_W - FRAME_W) / 2)) y=$(((SCREEN_H - FRAME_H) / $2))
    [ "$FRAME_X,$FRAME_Y" = "$x,$y" ] \
        || fail "the frame of '$1' (${FRAME_W}x$FRAME_H) is at $FRAME_X,$FRAME_Y, the rule gives $x,$y"
}
# A window of fixed size (title $1, X window $2): a frame with no sizing
# border, only a window menu and close box, and a window manager told that
# its size cannot change.
expect_fixed_frame() {
    wait_until 20 probe_window "$1" || fail "window_probe.exe does not find '$1'"
    local ws_thickframe=0x40000 ws_minmaxbox=0x30000 ws_caption_sysmenu=0xc80000
    ((STYLE & ws_thickframe)) && fail "'$1' has a sizing border (style $(printf %08x "$STYLE"))"
    ((STYLE & ws_minmaxbox)) && fail "'$1' has a minimise or maximise box (style $(printf %08x "$STYLE"))"
    (((STYLE & ws_caption_sysmenu) == ws_caption_sysmenu)) || fail "'$1' lacks its caption or window menu"
    local hints minimum maximum
    hints=$(xprop -id "$2" WM_NORMAL_HINTS)
    minimum=$(sed -n 's/.*minimum size: //p' <<<"$hints")
    maximum=$(sed -n 's/.*maximum size: //p' <<<"$hints")
    [ -n "$minimum" ] && [ "$minimum" = "$maximum" ] || fail "the window manager may resize '$1': $hints"
}

start_kladdo_exe
wait_until 20 client_is 362 308 || fail "client area ${WIN_W}x${WIN_H}, expected 362x308"
expect_fixed_frame Kladdo "$WINDOW"
expect_frame_placed Kladdo 2
# The small icon of the caption and the task bar, which Wine hands on to X11
# with the large one, is the 16-pixel drawing as it is, transparent around.
small_icon() {
    xprop -id "$WINDOW" -notype 32c _NET_WM_ICON | python3 -c '
import sys
values = [int(v) for v in sys.stdin.read().split("=", 1)[1].split(",")]
while values:
    width, height, values = values[0], values[1], values[2:]
    if (width, height) == (16, 16):
        print(*values[:256])
    values = values[width * height:]'
}
drawn_small_icon() {
    convert "$HERE/../../../resources/icons/MAINICON-16.xpm" -depth 8 rgba:- | python3 -c '
import sys
rgba = sys.stdin.buffer.read()
print(*(0 if a == 0 else a << 24 | r << 16 | g << 8 | b for r, g, b, a in zip(*[iter(rgba)] * 4)))'
}
[ "$(small_icon)" = "$(drawn_small_icon)" ] || fail "the window's small icon is not the 16-pixel drawing: $(small_icon)"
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
expect_frame_placed "Öffnen" 3
type_into_dialog "Öffnen" "$(winpath "$FILES/lf.diz")"
xdotool key --clearmodifiers alt+s
await_window "Speichern unter"
type_into_dialog "Speichern unter" "$(winpath "$FILES/again.diz")"
expect_bytes "$FILES/again.diz" 'Erste Zeile\r\nZweite Zeile\r\nDritte Zeile'
expect_bytes "$FILES/FILE_ID.DIZ" 'Hallo Welt\r\nZweite Zeile \xe4\xf6\xfc'
[ -z "$(find "$FILES" -name '.kladdo-*')" ] || fail "a temporary file was left: $(ls -A "$FILES")"

# A full path typed the Windows way, at a person's pace, through a folder of
# thousands of files while the name box's completion list follows: one
# Return opens the file. A folder named in the box is entered, and the next
# Return opens a file in it.
backslashed() {
    local path=$1
    echo "Z:${path//\//\\}"
}
mkdir -p "$FILES/Viele/Unterordner"
python3 -c 'import os, sys
for i in range(3000):
    with open(os.path.join(sys.argv[1], "notiz-%04d" % i), "w") as f:
        f.write("Zeile %d\n" % i)' "$FILES/Viele"
printf 'Viele Dateien' >"$FILES/Viele/FILE_ID.DIZ"
printf 'Im Unterordner' >"$FILES/Viele/Unterordner/FILE_ID.DIZ"
xdotool key --clearmodifiers ctrl+o
await_window "Öffnen"
wait_until 20 has_focus "Öffnen" || fail "the window 'Öffnen' did not get the keyboard focus"
xdotool key ctrl+a
xdotool type --delay 100 "$(backslashed "$FILES/Viele/FILE_ID.DIZ")"
xdotool key Return
await_window_gone "Öffnen"
save_as "$(backslashed "$FILES/viele.diz")"
expect_bytes "$FILES/viele.diz" 'Viele Dateien'
xdotool key --clearmodifiers ctrl+o
await_window "Öffnen"
wait_until 20 has_focus "Öffnen" || fail "the window 'Öffnen' did not get the keyboard focus"
xdotool key ctrl+a
xdotool type --delay 100 Unterordner
xdotool key Return
type_into_dialog "Öffnen" FILE_ID.DIZ
save_as "$(backslashed "$FILES/unterordner.diz")"
expect_bytes "$FILES/unterordner.diz" 'Im Unterordner'
rm -r "$FILES/Viele"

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
expect_fixed_frame Info "$FOUND"
ws_ex_toolwindow=0x80
((EXSTYLE & ws_ex_toolwindow)) || fail "the about box has no tool-window frame (extended style $(printf %08x "$EXSTYLE"))"
expect_frame_placed Info 2
screenshot about
xdotool key Return
await_window_gone Info

exit_with_alt_b

# At 144 dpi (150 %), where Qt's own pixels fall between the screen's, each
# frame still lies where the rule puts it. In a prefix of its own, which
# keeps that setting.
stop_wine
PREFIX=$PREFIX-144dpi
"$HERE/../../../cmake/wine.sh" "$PREFIX" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f \
    >/dev/null 2>&1 || fail "cannot set 144 dpi in $PREFIX"
export WINEPREFIX=$PREFIX
/usr/lib/wine/wineserver -w
start_kladdo_exe
expect_frame_placed Kladdo 2
window_geometry
click_at 150 300
xdotool key --clearmodifiers alt+i
await_window Info
expect_frame_placed Info 2
xdotool key Return
await_window_gone Info
xdotool key --clearmodifiers ctrl+o
await_window "Öffnen"
expect_frame_placed "Öffnen" 3
xdotool key Escape
await_window_gone "Öffnen"
exit_with_alt_b
echo "ok"

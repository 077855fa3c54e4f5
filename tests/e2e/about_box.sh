#!/usr/bin/env bash
# The about dialog in the real program: Alt+I shows it centred with the logo,
# the icon and the texts (screenshot kept); Esc leaves it open, Return and
# Space close it, and it can be shown again. The keys' effects are read from
# the saved text: a key that slipped past the dialog would have been typed.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

open_about() {
    xdotool key --clearmodifiers alt+i
    await_window Info
    ABOUT=$FOUND
    local main=$WINDOW
    WINDOW=$ABOUT
    window_geometry
    ABOUT_X=$WIN_X ABOUT_Y=$WIN_Y ABOUT_W=$WIN_W ABOUT_H=$WIN_H
    WINDOW=$main
    window_geometry
    # Without a window manager the keyboard follows the pointer.
    pointer_to $((ABOUT_X + 150)) $((ABOUT_Y + 60))
}

# Share (0..1) of a dialog rectangle's pixels within 20% of the given colour.
share_of() {
    convert "$ARTIFACTS/$1.png" -crop "$4x$5+$((ABOUT_X + $2))+$((ABOUT_Y + $3))" +repage \
        -fuzz 20% -transparent "$6" -alpha extract -negate -format '%[fx:mean]' info:
}

at_least() {
    awk -v v="$1" -v min="$2" 'BEGIN { exit !(v >= min) }'
}

start_display
start_kladdo "$BINARY"
window_geometry
click_at 100 120

open_about
[ "$ABOUT_W" = 309 ] && [ "$ABOUT_H" = 223 ] || fail "client size is ${ABOUT_W}x${ABOUT_H}, expected 309x223"
[ "$ABOUT_X" = $(((1024 - 309) / 2)) ] && [ "$ABOUT_Y" = $(((768 - 223) / 2)) ] \
    || fail "the dialog is at $ABOUT_X,$ABOUT_Y, not centred"
# The dialog is mapped before it is painted: wait for the red of the logo.
logo_painted() {
    screenshot about-box
    at_least "$(share_of about-box 13 18 81 31 'rgb(255,0,0)')" 0.05
}
wait_until 10 logo_painted || fail "no red logo"

# Places in the dialog (panel at 8,8): logo, its second line, the icon, and the
# lines of the notice, "Oxel-Software", name, version and remark.
at_least "$(share_of about-box 13 48 81 13 'rgb(0,128,0)')" 0.05 || fail "no green 'Software'"
at_least "$(share_of about-box 38 88 32 32 black)" 0.05 || fail "no notepad icon"
at_least "$(share_of about-box 98 140 60 13 black)" 0.001 && fail "text below the remark"
for row in 26 43 88 103 123; do
    at_least "$(share_of about-box 98 "$row" 60 13 black)" 0.03 || fail "no text in the row at $row"
done

# Had Esc closed the dialog, the Return after it would be a line break in the text.
xdotool key Escape Return
await_window_gone Info
open_about
xdotool key space
await_window_gone Info
saved="$E2E_HOME/nach-info.diz"
save_as "$saved"
expect_bytes "$saved" ''

echo "ok"

#!/usr/bin/env bash
# The text area and X11's primary selection: a selection is offered as PRIMARY
# in UTF-8 with LF line breaks, stays offered when it collapses until the text
# changes, and a middle click pastes another program's PRIMARY at the pointer.
# Ctrl+C offers the CLIPBOARD the same way, and keeps offering what was copied
# after the text changes.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"
trap 'fail "stopped at line $LINENO: $BASH_COMMAND"' ERR

# Polls for up to 10 s until selection $1 holds exactly the bytes of printf's $2.
expect_selection() {
    local expected
    expected=$(printf '%b' "$2" | od -An -tx1)
    for _ in $(seq 1 100); do
        [ "$(xclip -o -selection "$1" 2>/dev/null | od -An -tx1)" = "$expected" ] && return 0
        sleep 0.1
    done
    fail "$1 holds '$(xclip -o -selection "$1" 2>&1)', expected '$2'"
}
expect_primary() { expect_selection primary "$1"; }

# The middle of a character cell of the text area, in client coordinates:
# the viewport starts 2 pixels inside the frame at 0, 51; cells are 8 x 15.
cell_x() { echo $((4 + 8 * $1 + 4)); }
cell_y() { echo $((53 + 15 * $1 + 7)); }

start_display
start_kladdo "$BINARY"
window_geometry

# Another program's text with an umlaut and an LF goes in through Ctrl+V.
printf 'eins zwei ä\ndrei' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
stop_on_exit $!
expect_selection clipboard 'eins zwei \xc3\xa4\ndrei'
click_at 150 200
xdotool key ctrl+v

xdotool mousemove --sync $((WIN_X + $(cell_x 6))) $((WIN_Y + $(cell_y 0))) click --repeat 2 --delay 80 1
expect_primary 'zwei'
xdotool key ctrl+a
expect_primary 'eins zwei \xc3\xa4\ndrei'

# Collapsing the selection keeps the offer; an edit withdraws it.
xdotool key ctrl+End
expect_primary 'eins zwei \xc3\xa4\ndrei'
xdotool type x
for _ in $(seq 1 100); do
    xclip -o -selection primary >/dev/null 2>&1 || break
    sleep 0.1
done
xclip -o -selection primary >/dev/null 2>&1 && fail "PRIMARY still offered after an edit: '$(xclip -o -selection primary)'"

# A middle click pastes another program's PRIMARY where the pointer is.
printf 'neu ' | xclip -selection primary -quiet >/dev/null 2>&1 &
stop_on_exit $!
expect_primary 'neu '
xdotool mousemove --sync $((WIN_X + $(cell_x 5) - 3)) $((WIN_Y + $(cell_y 0))) click 2
xdotool key ctrl+a
expect_primary 'eins neu zwei \xc3\xa4\ndreix'
xdotool key ctrl+c ctrl+End
xdotool type y
expect_selection clipboard 'eins neu zwei \xc3\xa4\ndreix'
exit_with_alt_b
echo "ok"

#!/usr/bin/env bash
# On a screen scaled by 2 the texts themselves are twice as large, not small
# texts spread out: the Save button's caption and its tool tip are measured
# at scale 1 and at scale 2 in the real program, ink from edge to edge.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"

# Width and height of the dark pixels (text) in a rectangle of a screenshot.
ink_size() {
    convert "$ARTIFACTS/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 50% -negate \
        -trim -format '%w %h' info:
}

# The tool tip's window once it is up: sets TIP_X TIP_Y TIP_W TIP_H.
wait_for_tip() {
    local id info
    for _ in $(seq 1 100); do
        for id in $(xdotool search --onlyvisible --pid "$KLADDO_PID" 2>/dev/null); do
            [ "$id" = "$WINDOW" ] && continue
            info=$(xwininfo -id "$id")
            TIP_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
            TIP_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
            TIP_W=$(awk '/Width:/ {print $2}' <<<"$info")
            TIP_H=$(awk '/Height:/ {print $2}' <<<"$info")
            return 0
        done
        sleep 0.1
    done
    fail "no tool tip appeared"
}

# Measures at one scale: sets CAPTION and TIP to "width height".
measure() {
    local scale=$1 name="scale-$1" border
    QT_SCALE_FACTOR=$scale start_kladdo "$BINARY"
    window_geometry
    [ "$WIN_W" = $((362 * scale)) ] || fail "window $WIN_W wide at scale $scale"
    # Save spans 130..201 and 5..46; its caption lies below the glyph, from 28.
    # Tips show only while the window is active: a click in the text area.
    xdotool mousemove --sync $((WIN_X + 100 * scale)) $((WIN_Y + 120 * scale)) click 1
    screenshot "$name"
    CAPTION=$(ink_size "$name" $((WIN_X + 131 * scale)) $((WIN_Y + 28 * scale)) $((69 * scale)) $((17 * scale)))
    xdotool mousemove --sync $((WIN_X + 165 * scale)) $((WIN_Y + 15 * scale))
    wait_for_tip
    screenshot "$name-tip"
    border=$((2 * scale))
    TIP=$(ink_size "$name-tip" $((TIP_X + border)) $((TIP_Y + border)) $((TIP_W - 2 * border)) $((TIP_H - 2 * border)))
    xdotool mousemove $((WIN_X + 200 * scale)) $((WIN_Y + 200 * scale))
    exit_with_alt_b
}

# The larger over the smaller, each within 10 % of twice.
doubled() {
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(b >= 1.8 * a && b <= 2.2 * a) }'
}

start_display
measure 1
caption1=$CAPTION tip1=$TIP
measure 2
caption2=$CAPTION tip2=$TIP
echo "caption: $caption1 -> $caption2; tool tip: $tip1 -> $tip2"
read -r cw1 ch1 <<<"$caption1"; read -r cw2 ch2 <<<"$caption2"
read -r tw1 th1 <<<"$tip1"; read -r tw2 th2 <<<"$tip2"
[ "$ch1" -ge 7 ] && [ "$th1" -ge 7 ] || fail "no text measured at scale 1 (caption $caption1, tip $tip1)"
doubled "$cw1" "$cw2" && doubled "$ch1" "$ch2" || fail "caption $caption1 at scale 1, $caption2 at scale 2"
doubled "$tw1" "$tw2" && doubled "$th1" "$th2" || fail "tool tip $tip1 at scale 1, $tip2 at scale 2"
echo "ok"

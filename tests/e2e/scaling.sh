#!/usr/bin/env bash
# On a scaled screen the texts themselves grow, not small texts spread out:
# the Save button's caption and its tool tip are measured in the real program
# at scale 1, at 2 (QT_SCALE_FACTOR) and at 1.5 (QT_FONT_DPI=144), ink from
# edge to edge.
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

# A length of the 1x layout at the scale being measured.
px() {
    echo $(($1 * TENTHS / 10))
}

# Measures at one scale, given in tenths, with the setting that makes it:
# sets CAPTION and TIP to "width height".
measure() {
    TENTHS=$1
    local name="scale-$1" border
    env "$2" "$BINARY" >"$E2E_HOME/kladdo.log" 2>&1 &
    KLADDO_PID=$!
    WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kladdo$' | head -n1)
    [ -n "$WINDOW" ] || fail "the window 'Kladdo' did not appear with $2"
    window_geometry
    [ "$WIN_W" = "$(px 362)" ] || fail "window $WIN_W wide with $2"
    # Tips show only while the window is active: a click in the text area.
    xdotool mousemove --sync $((WIN_X + $(px 100))) $((WIN_Y + $(px 120))) click 1
    screenshot "$name"
    # Save spans 130..201 and 5..46; its caption lies below the glyph, from 28.
    CAPTION=$(ink_size "$name" $((WIN_X + $(px 131))) $((WIN_Y + $(px 28))) "$(px 69)" "$(px 17)")
    xdotool mousemove --sync $((WIN_X + $(px 165))) $((WIN_Y + $(px 15)))
    wait_for_tip
    screenshot "$name-tip"
    border=$(px 2)
    TIP=$(ink_size "$name-tip" $((TIP_X + border)) $((TIP_Y + border)) $((TIP_W - 2 * border)) $((TIP_H - 2 * border)))
    xdotool mousemove $((WIN_X + $(px 200))) $((WIN_Y + $(px 200)))
    exit_with_alt_b
}

# Both extents of the scaled text within 10 % (and a pixel of rounding) of the
# 1x ones times the scale.
grown() {
    local what=$1 tenths=$2 single scaled
    read -r -a single <<<"$3"
    read -r -a scaled <<<"$4"
    for i in 0 1; do
        awk -v a="${single[$i]}" -v b="${scaled[$i]}" -v f="$tenths" \
            'BEGIN { exit !(b >= 0.09 * f * a - 1 && b <= 0.11 * f * a + 1) }' \
            || fail "$what: $3 at scale 1, $4 at $tenths tenths"
    done
}

start_display
measure 10 QT_SCALE_FACTOR=1
caption1=$CAPTION tip1=$TIP
read -r _ caption_height <<<"$caption1"
read -r _ tip_height <<<"$tip1"
[ "$caption_height" -ge 7 ] && [ "$tip_height" -ge 7 ] || fail "no text measured (caption $caption1, tip $tip1)"
for scaled in "20 QT_SCALE_FACTOR=2" "15 QT_FONT_DPI=144"; do
    read -r tenths setting <<<"$scaled"
    measure "$tenths" "$setting"
    echo "$setting: caption $caption1 -> $CAPTION; tool tip $tip1 -> $TIP"
    grown "caption" "$tenths" "$caption1" "$CAPTION"
    grown "tool tip" "$tenths" "$tip1" "$TIP"
done
echo "ok"

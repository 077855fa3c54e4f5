#!/usr/bin/env bash
# The first key after Ctrl+End or Ctrl+Home in a 100 MB text, and after a
# jump to its middle by dragging the scroll bar's thumb and clicking into the
# text, against a key on the empty text and in a 100 KB text, in the real
# window under Xvfb: from the key sent through XTest to the first change of
# the window's pixels (bench/first_key). Prints medians and the ratios. A
# benchmark, not a test: it waits fixed times for the load to settle.
#
#   bench/first_key.sh [program] [first_key] [rounds]

set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=${1:-$ROOT/build/app/kladdo}
ECHO=${2:-$ROOT/build/bench/first_key}
ROUNDS=${3:-20}
ARTIFACTS=${ARTIFACTS:-$(mktemp -d)}
source "$ROOT/tests/e2e/lib.bash"
source "$ROOT/bench/lib.bash"

start_display
start_kladdo "$PROGRAM"
window_geometry
click_at 150 200

# Empty text: each round deletes the x typed in the round before.
"$ECHO" "$WINDOW" "$ROUNDS" BackSpace >"$E2E_HOME/empty"

# Files of 40-character lines with CR LF, opened through the dialog: 100 KB
# shows what painting a full screen adds, 100 MB what the text's size adds.
open_file() {
    awk -v lines="$(($2 / 42 + 1))" 'BEGIN { line = "   Programname : Kladdo 1.0 FREEWARE!   "; for (i = 0; i < lines; i++) printf "%s\r\n", line }' \
        >"$E2E_HOME/$1"
    truncate -s "$2" "$E2E_HOME/$1"
    xdotool key --clearmodifiers alt+odiaeresis
    timeout 10 xdotool search --sync --onlyvisible --name '^Öffnen$' >/dev/null || fail "no open dialog"
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 20 "$E2E_HOME/$1"
    xdotool key Return
    sleep "$3"  # the load, its first paint and the caret panel
    click_at 150 200
}

open_file small.diz 102400 1
"$ECHO" "$WINDOW" "$ROUNDS" ctrl+End ctrl+Home >"$E2E_HOME/small"

open_file large.diz 104857600 5
rss=$(awk '$1 == "Rss:" { print $2 }' "/proc/$KLADDO_PID/smaps_rollup")
[ "$rss" -gt 102400 ] || fail "the 100 MB text was not loaded (Rss $rss kB)"
"$ECHO" "$WINDOW" "$ROUNDS" ctrl+End ctrl+Home >"$E2E_HOME/far"

# The middle: the thumb goes alternately to 40 % and 60 % of its track, up to
# 9 % further, and the click goes to one of four rows, so each of the first 80
# rounds types on a line not touched yet, some 20 MB from the one before. The
# text area's place is the form's.
memo=$(sed -n '/name="Memo1"/,/<\/rect>/p' "$ROOT/app/Unit1.ui" | grep -o '<rect>.*</rect>' | sed 's/<[a-z]*>//g; s/<\/[a-z]*>/ /g')
read -r memo_x memo_y memo_w memo_h <<<"$memo"
middle=()
for round in $(seq 0 $((ROUNDS - 1))); do
    fraction=$(awk -v r="$round" 'BEGIN { printf "%.2f", (r % 2 ? 0.6 : 0.4) + int(r / 2) % 10 * 0.01 }')
    row_y=$((memo_y + memo_h / 3 + round / 20 % 4 * 30))
    middle+=("thumb:$memo_x,$memo_y,$memo_w,$memo_h:$fraction click:150,$row_y")
done
"$ECHO" "$WINDOW" "$ROUNDS" "${middle[@]}" >"$E2E_HOME/middle"
screenshot middle

echo "rounds: $ROUNDS each, medians in ms from key to changed pixels (min-max); Xvfb $DISPLAY"
for case in "empty:key on the empty text" "small:after Ctrl+End/Ctrl+Home in 100 KB" \
    "far:after Ctrl+End/Ctrl+Home in 100 MB" "middle:after a jump to the middle of 100 MB"; do
    file=${case%%:*}
    printf '%-42s %8s (%s)\n' "${case#*:}" "$(median <"$E2E_HOME/$file")" "$(sort -g "$E2E_HOME/$file" | sed -n '1p;$p' | paste -sd-)"
done
awk -v e="$(median <"$E2E_HOME/empty")" -v s="$(median <"$E2E_HOME/small")" -v f="$(median <"$E2E_HOME/far")" \
    -v m="$(median <"$E2E_HOME/middle")" \
    'BEGIN { printf "ratio 100 MB / empty: %.2f   100 MB / 100 KB: %.2f   middle / empty: %.2f   middle / 100 KB: %.2f\n",
             f / e, f / s, m / e, m / s }'
cp "$E2E_HOME"/{empty,small,far,middle} "$ARTIFACTS"
echo "each round's figure and the window after the jumps to the middle (middle.png): $ARTIFACTS"

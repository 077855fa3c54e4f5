#!/usr/bin/env bash
# The first key after Ctrl+End or Ctrl+Home in a 100 MB text against a key on
# the empty text, in the real window under Xvfb: from the key sent through
# XTest to the first change of the window's pixels (bench/key_echo). Prints
# medians and the ratio. A benchmark, not a test: it waits fixed times for the
# load to settle.
#
#   bench/key_echo.sh [program] [key_echo] [rounds]

set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=${1:-$ROOT/build/app/kladdo}
ECHO=${2:-$ROOT/build/bench/key_echo}
ROUNDS=${3:-20}
ARTIFACTS=${ARTIFACTS:-$(mktemp -d)}
source "$ROOT/tests/e2e/lib.bash"

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

start_display
start_kladdo "$PROGRAM"
window_geometry
click_at 150 200

# Empty text: each round deletes the x typed in the round before.
"$ECHO" "$WINDOW" "$ROUNDS" BackSpace >"$E2E_HOME/empty"

# 100 MB of 40-character lines with CR LF, opened through the dialog.
awk 'BEGIN { line = "   Programname : Kladdo 1.0 FREEWARE!   "; for (i = 0; i < 2496610; i++) printf "%s\r\n", line }' \
    >"$E2E_HOME/large.diz"
truncate -s 104857600 "$E2E_HOME/large.diz"
xdotool key --clearmodifiers alt+odiaeresis
timeout 10 xdotool search --sync --onlyvisible --name '^Öffnen$' >/dev/null || fail "no open dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$E2E_HOME/large.diz"
xdotool key Return
sleep 5  # the load, its first paint and the caret panel
rss=$(awk '$1 == "Rss:" { print $2 }' "/proc/$KLADDO_PID/smaps_rollup")
[ "$rss" -gt 102400 ] || fail "the 100 MB text was not loaded (Rss $rss kB)"
click_at 150 200

"$ECHO" "$WINDOW" "$ROUNDS" ctrl+End ctrl+Home >"$E2E_HOME/far"

empty=$(median <"$E2E_HOME/empty")
far=$(median <"$E2E_HOME/far")
echo "rounds: $ROUNDS each, medians in ms from key to changed pixels; Xvfb $DISPLAY"
echo "key on the empty text:                   $empty ($(sort -g "$E2E_HOME/empty" | sed -n '1p;$p' | paste -sd-))"
echo "key after Ctrl+End/Ctrl+Home in 100 MB:  $far ($(sort -g "$E2E_HOME/far" | sed -n '1p;$p' | paste -sd-))"
awk -v a="$far" -v b="$empty" 'BEGIN { printf "ratio: %.2f\n", a / b }'

#!/usr/bin/env bash
# Steady key echo in the real window: the program's CPU time per keystroke
# (a letter typed, then its Backspace, each repainting the text area) on the
# empty text and on a full screen of text, in the same private X server and the
# same run. Several programs may be given to compare builds.
#
#   bench/key_echo.sh [program...]      (KEYS=400 ROUNDS=5 by default)
#
# CPU time comes from /proc/<pid>/schedstat; a round ends once the program has
# gone idle after the last key.

set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$ROOT/build/app/kladdo"
KEYS=${KEYS:-400}
ROUNDS=${ROUNDS:-5}

source "$ROOT/tests/e2e/lib.bash"
source "$ROOT/bench/lib.bash"

start_display
WORK=$E2E_HOME

# Fifteen rows of 40 characters: every visible row full, none rewraps when a
# letter is added at the end of the middle one.
for row in $(seq 1 15); do
    printf '%s' "$(printf 'Zeile %02d mit Woertern, Ziffern 0123456789' "$row" | cut -c1-40)"
    [ "$row" -lt 15 ] && printf '\n'
done >"$WORK/full.txt"
xclip -selection clipboard -quiet <"$WORK/full.txt" >/dev/null 2>&1 &
stop_on_exit $!

# Prints the CPU microseconds per key for KEYS keys.
measure_keys() {
    local keys=() start end
    for _ in $(seq 1 $((KEYS / 2))); do keys+=(a BackSpace); done
    await_idle
    start=$(cpu_ns)
    xdotool key --delay 8 "${keys[@]}"
    await_idle
    end=$(cpu_ns)
    echo $(((end - start) / KEYS / 1000))
}

echo "keys per round: $KEYS, rounds: $ROUNDS, medians of CPU time per key; Xvfb $DISPLAY"
printf '%-50s %12s %12s %8s\n' "program" "empty us" "full us" "ratio"
for program in "$@"; do
    "$program" >"$WORK/app.log" 2>&1 &
    KLADDO_PID=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kladdo$' | head -n1)
    [ -n "$window" ] || fail "no window of $program"
    read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    xdotool mousemove --sync $((x + 150)) $((y + 200)) click 1
    : >"$WORK/empty" && : >"$WORK/full"
    for _ in $(seq 1 "$ROUNDS"); do
        xdotool key ctrl+a BackSpace
        measure_keys >>"$WORK/empty"
        xdotool key ctrl+v ctrl+Home
        xdotool key --delay 8 $(printf 'Down %.0s' $(seq 1 7)) End
        measure_keys >>"$WORK/full"
    done
    kill "$KLADDO_PID"
    wait "$KLADDO_PID" 2>/dev/null || true
    KLADDO_PID=""
    empty=$(median <"$WORK/empty")
    full=$(median <"$WORK/full")
    awk -v p="$program" -v e="$empty" -v f="$full" 'BEGIN { printf "%-50s %12d %12d %8.2f\n", p, e, f, f / e }'
done

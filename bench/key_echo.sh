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

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""
CLIP_PID=""
stop_all() {
    for pid in "$APP_PID" "$CLIP_PID" "$XVFB_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap stop_all EXIT

exec 9>"$WORK/display"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 9>&-
for _ in $(seq 1 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
done
[ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")"
mkdir -p "$WORK/runtime" "$WORK/config" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" HOME="$WORK"
unset QT_QPA_PLATFORM

# Fifteen rows of 40 characters: every visible row full, none rewraps when a
# letter is added at the end of the middle one.
for row in $(seq 1 15); do
    printf '%s' "$(printf 'Zeile %02d mit Woertern, Ziffern 0123456789' "$row" | cut -c1-40)"
    [ "$row" -lt 15 ] && printf '\n'
done >"$WORK/full.txt"
xclip -selection clipboard -quiet <"$WORK/full.txt" >/dev/null 2>&1 &
CLIP_PID=$!

cpu_ns() { cut -d' ' -f1 "/proc/$APP_PID/schedstat"; }

# Waits until the program used no CPU for 200 ms.
await_idle() {
    local before after
    after=$(cpu_ns)
    while :; do
        before=$after
        sleep 0.2
        after=$(cpu_ns)
        [ "$before" = "$after" ] && return
    done
}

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

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "keys per round: $KEYS, rounds: $ROUNDS, medians of CPU time per key; Xvfb $DISPLAY"
printf '%-50s %12s %12s %8s\n' "program" "empty us" "full us" "ratio"
for program in "$@"; do
    "$program" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kladdo$' | head -n1)
    [ -n "$window" ] || { echo "no window of $program" >&2; exit 1; }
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
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
    empty=$(median <"$WORK/empty")
    full=$(median <"$WORK/full")
    awk -v p="$program" -v e="$empty" -v f="$full" 'BEGIN { printf "%-50s %12d %12d %8.2f\n", p, e, f, f / e }'
done

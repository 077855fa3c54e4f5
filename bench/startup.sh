#!/usr/bin/env bash
# Start-up time and memory of the program against a window of stock Qt widgets
# (bench/startup), both in the same private X server and the same run.
#
#   bench/startup.sh [program] [reference] [runs]
#
# Start-up: from just before the launch to the MapNotify of its window, seen by
# a listener on the root window, so no polling interval is in the figure.
# Memory: Rss and Pss from /proc/<pid>/smaps_rollup, read once the window has
# been up for a moment (first paint done). Prints medians and the ratios.

set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=${1:-$ROOT/build/app/kladdo}
REFERENCE=${2:-$ROOT/build/bench/startup_reference}
RUNS=${3:-10}
SETTLE=0.5          # seconds between mapping and reading the memory
source "$ROOT/bench/lib.bash"

for binary in "$PROGRAM" "$REFERENCE"; do
    [ -x "$binary" ] || { echo "not an executable: $binary" >&2; exit 2; }
done

WORK=$(mktemp -d)
XVFB_PID=""
XEV_PID=""
READER_PID=""
APP_PID=""

stop_all() {
    for pid in "$APP_PID" "$READER_PID" "$XEV_PID" "$XVFB_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap stop_all EXIT

start_display() {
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
}

# Each MapNotify of a top-level window as "<time> <window id>", stamped when it arrives.
stamp_maps() {
    local line stamp
    while IFS= read -r line; do
        [[ $line == MapNotify* ]] || continue
        stamp=$EPOCHREALTIME
        IFS= read -r line
        [[ $line =~ window\ (0x[0-9a-f]+) ]] && echo "$stamp ${BASH_REMATCH[1]}"
    done
}

start_listener() {
    mkfifo "$WORK/xev"
    stdbuf -oL xev -root -event substructure >"$WORK/xev" 2>/dev/null &
    XEV_PID=$!
    stamp_maps <"$WORK/xev" >"$WORK/maps" &
    READER_PID=$!
    sleep 0.3
}

kilobytes() {
    awk -v key="$1:" '$1 == key { print $2 }' "/proc/$2/smaps_rollup"
}

# One launch: prints "<milliseconds to mapped> <Rss kB> <Pss kB>".
measure() {
    local binary=$1 title=$2 seen start stamp window name rss pss
    seen=$(wc -l <"$WORK/maps")
    start=$EPOCHREALTIME
    "$binary" >>"$WORK/app.log" 2>&1 &
    APP_PID=$!
    for _ in $(seq 1 2000); do
        [ "$(wc -l <"$WORK/maps")" -gt "$seen" ] && break
        kill -0 "$APP_PID" 2>/dev/null || { echo "$binary ended before its window appeared" >&2; exit 1; }
        sleep 0.005
    done
    read -r stamp window < <(tail -n +"$((seen + 1))" "$WORK/maps" | head -n1)
    [ -n "${window:-}" ] || { echo "no window of $binary was mapped" >&2; exit 1; }
    name=$(xprop -id "$window" WM_NAME)
    [[ $name == *"\"$title\""* ]] || { echo "the first window mapped was not '$title': $name" >&2; exit 1; }
    sleep "$SETTLE"
    rss=$(kilobytes Rss "$APP_PID")
    pss=$(kilobytes Pss "$APP_PID")
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
    awk -v a="$start" -v b="$stamp" -v r="$rss" -v p="$pss" 'BEGIN { printf "%.2f %d %d\n", (b - a) * 1000, r, p }'
}

start_display
start_listener

# Warm the font and file caches once, unmeasured, then alternate the two.
measure "$PROGRAM" Kladdo >/dev/null
measure "$REFERENCE" Referenz >/dev/null
: >"$WORK/program" && : >"$WORK/reference"
for _ in $(seq 1 "$RUNS"); do
    measure "$PROGRAM" Kladdo >>"$WORK/program"
    measure "$REFERENCE" Referenz >>"$WORK/reference"
done

declare -A med
for who in program reference; do
    med[$who.ms]=$(cut -d' ' -f1 "$WORK/$who" | median)
    med[$who.rss]=$(cut -d' ' -f2 "$WORK/$who" | median)
    med[$who.pss]=$(cut -d' ' -f3 "$WORK/$who" | median)
    med[$who.spread]=$(cut -d' ' -f1 "$WORK/$who" | sort -g | sed -n '1p;$p' | paste -sd-)
done

echo "runs: $RUNS each, alternating, medians; Xvfb $DISPLAY 1024x768x24"
echo "program:   $PROGRAM"
echo "reference: $REFERENCE"
awk -v pm="${med[program.ms]}" -v rm="${med[reference.ms]}" \
    -v pr="${med[program.rss]}" -v rr="${med[reference.rss]}" \
    -v pp="${med[program.pss]}" -v rp="${med[reference.pss]}" \
    -v ps="${med[program.spread]}" -v rs="${med[reference.spread]}" 'BEGIN {
    printf "%-10s %14s %14s %10s %10s\n", "", "to mapped ms", "(min-max)", "Rss MiB", "Pss MiB"
    printf "%-10s %14.1f %14s %10.1f %10.1f\n", "Kladdo", pm, ps, pr / 1024, pp / 1024
    printf "%-10s %14.1f %14s %10.1f %10.1f\n", "reference", rm, rs, rr / 1024, rp / 1024
    printf "%-10s %14.2f %14s %10.2f %10.2f\n", "ratio", pm / rm, "", pr / rr, pp / rp
}'

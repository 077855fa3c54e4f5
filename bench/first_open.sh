#!/usr/bin/env bash
# A first open of a realistic 100 MB description (lines of 20 to 60
# characters, every 40th longer, so that many wrap), each in a fresh process:
#   - in-process: Kladdo's loadFromFile (open_kladdo) against the floor
#     program (open_floor: one read into fresh memory, one pass of CR LF
#     normalisation, one pass of wrapping at 42 columns), CPU of the main
#     thread, and callgrind's instruction counts of the two;
#   - through the window: the real program under Xvfb, from the Return that
#     confirms the Open dialog until it has gone idle, against the floor;
#   - the peers, where installed: featherpad and mousepad started with the
#     file, until settled, less the same with a tiny file (CPU of all their
#     threads, as they may load in another one).
# The same for a text with a tab in every 8th line. Runs take turns, so all
# meet the machine in the same mood. A benchmark, not a test.
#
#   bench/first_open.sh [build folder, a Release build] [rounds]
#   CAPACITY=1: also in-process at the capacity; PEER_LIMIT: seconds a peer
#   may take to open (60).

set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build-release}" && pwd)
ROUNDS=${2:-5}
FLOOR=$BUILD/bench/open_floor
LOADER=$BUILD/bench/open_kladdo
PROGRAM=$BUILD/app/kladdo
source "$ROOT/tests/e2e/lib.bash"
source "$ROOT/bench/lib.bash"

TEXTS=$BUILD/bench-texts
mkdir -p "$TEXTS"
size=104857600
[ -f "$TEXTS/real.diz" ] || python3 "$ROOT/bench/first_open/make_text.py" "$size" "$TEXTS/real.diz"
[ -f "$TEXTS/tabs.diz" ] || python3 "$ROOT/bench/first_open/make_text.py" "$size" "$TEXTS/tabs.diz" --tabs
printf '   Kleine Datei\r\n' >"$TEXTS/tiny.diz"

# Prints the first field the program $1 prints for the file $2: its CPU ms.
in_process() { "$1" "$2" | awk '{ print $1 }'; }

# Prints the instructions callgrind counts in the function $2 of the program $1 for the file $3.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "--toggle-collect=*$2*" "$1" "$3" 2>&1 >/dev/null \
        | awk '/Collected :/ { print $NF }'
}

# Prints the CPU ms of the main thread of a fresh Kladdo opening the file $1 through the dialog.
through_window() {
    start_kladdo "$PROGRAM"
    window_geometry
    click_at 150 200
    open_through_dialog "$1"
    kill "$KLADDO_PID"
    wait "$KLADDO_PID" 2>/dev/null || true
    KLADDO_PID=""
}

# The CPU nanoseconds of every thread of the program: a peer may load in another thread.
process_cpu_ns() { cat /proc/"$KLADDO_PID"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }

# Waits until the program uses less than 1 % of the CPU over half a second
# (a peer's blinking caret keeps it from ever being quite idle); fails after
# $1 seconds.
await_settled() {
    local before after waited=0
    after=$(process_cpu_ns)
    while [ "$waited" -lt $(($1 * 2)) ]; do
        before=$after
        sleep 0.5
        waited=$((waited + 1))
        after=$(process_cpu_ns)
        [ $((after - before)) -lt 5000000 ] && return
    done
    return 1
}

# Prints the CPU ms of all threads of the peer $1 started with the file $2
# until it has settled, or fails when it has not within PEER_LIMIT seconds.
peer_start() {
    "$1" "$2" >"$E2E_HOME/peer.log" 2>&1 &
    KLADDO_PID=$!
    local settled=0
    wait_until 60 xdotool search --onlyvisible --pid "$KLADDO_PID" >/dev/null || true
    await_settled "${PEER_LIMIT:-60}" || settled=$?
    [ "$settled" = 0 ] && awk -v ns="$(process_cpu_ns)" 'BEGIN { printf "%.1f\n", ns / 1e6 }'
    kill "$KLADDO_PID"
    wait "$KLADDO_PID" 2>/dev/null || true
    KLADDO_PID=""
    return "$settled"
}

peers=()
for peer in featherpad mousepad; do
    command -v "$peer" >/dev/null && peers+=("$peer")
done

start_display
for _ in $(seq 1 "$ROUNDS"); do
    for text in real tabs; do
        in_process "$FLOOR" "$TEXTS/$text.diz" >>"$E2E_HOME/$text-floor"
        in_process "$LOADER" "$TEXTS/$text.diz" >>"$E2E_HOME/$text-kladdo"
        [ -x "$PROGRAM" ] && through_window "$TEXTS/$text.diz" >>"$E2E_HOME/$text-window"
        for peer in "${peers[@]}"; do
            [ -e "$E2E_HOME/$text-$peer-over" ] && continue
            peer_start "$peer" "$TEXTS/tiny.diz" >>"$E2E_HOME/$text-$peer-tiny" || true
            peer_start "$peer" "$TEXTS/$text.diz" >>"$E2E_HOME/$text-$peer" || touch "$E2E_HOME/$text-$peer-over"
        done
    done
done

# At the capacity: the realistic text 20 times over, in-process only.
if [ -n "${CAPACITY:-}" ]; then
    [ -f "$TEXTS/capacity.diz" ] || for _ in $(seq 1 20); do cat "$TEXTS/real.diz"; done >"$TEXTS/capacity.diz"
    for _ in $(seq 1 "$ROUNDS"); do
        in_process "$FLOOR" "$TEXTS/capacity.diz" >>"$E2E_HOME/capacity-floor"
        in_process "$LOADER" "$TEXTS/capacity.diz" >>"$E2E_HOME/capacity-kladdo"
    done
fi

# One line of the report: name, CPU ms, its ratio to the floor's ($floor), each figure.
report() {
    awk -v name="$1" -v t="$2" -v floor="$floor" -v each="$3" \
        'BEGIN { printf "%-5s %-22s %8.1f  %5.2fx   each: %s\n", "", name, t, t / floor, each }'
}

echo "rounds: $ROUNDS; medians of CPU ms of the main thread (of all threads for the peers), each in a fresh process; ratios to the floor"
for text in real tabs; do
    floor=$(median <"$E2E_HOME/$text-floor")
    echo "$text.diz ($(wc -l <"$TEXTS/$text.diz") lines)"
    report "floor program" "$floor" "$(tr '\n' ' ' <"$E2E_HOME/$text-floor")"
    report "Kladdo in-process" "$(median <"$E2E_HOME/$text-kladdo")" "$(tr '\n' ' ' <"$E2E_HOME/$text-kladdo")"
    if [ -s "$E2E_HOME/$text-window" ]; then
        report "Kladdo window" "$(median <"$E2E_HOME/$text-window")" "$(tr '\n' ' ' <"$E2E_HOME/$text-window")"
    fi
    for peer in "${peers[@]}"; do
        if [ -e "$E2E_HOME/$text-$peer-over" ]; then
            echo "      $peer: not settled within ${PEER_LIMIT:-60} s of opening it"
            continue
        fi
        report "$peer less tiny" "$(awk -v t="$(median <"$E2E_HOME/$text-$peer")" \
            -v s="$(median <"$E2E_HOME/$text-$peer-tiny")" 'BEGIN { print t - s }')" \
            "$(tr '\n' ' ' <"$E2E_HOME/$text-$peer")"
    done
    floor_count=$(instructions "$FLOOR" openFloor "$TEXTS/$text.diz")
    kladdo_count=$(instructions "$LOADER" loadFromFile "$TEXTS/$text.diz")
    awk -v f="$floor_count" -v k="$kladdo_count" \
        'BEGIN { printf "      callgrind: floor %.0f M, Kladdo %.0f M instructions, %.2fx\n", f / 1e6, k / 1e6, k / f }'
done
if [ -n "${CAPACITY:-}" ]; then
    floor=$(median <"$E2E_HOME/capacity-floor")
    echo "capacity.diz (the realistic text 20 times, $(stat -c %s "$TEXTS/capacity.diz") bytes)"
    report "floor program" "$floor" "$(tr '\n' ' ' <"$E2E_HOME/capacity-floor")"
    report "Kladdo in-process" "$(median <"$E2E_HOME/capacity-kladdo")" "$(tr '\n' ' ' <"$E2E_HOME/capacity-kladdo")"
fi

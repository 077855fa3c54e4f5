# Shared by the window benchmarks.

# The median of the numbers on standard input, one a line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The CPU nanoseconds the program has used so far.
cpu_ns() { cut -d' ' -f1 "/proc/$KLADDO_PID/schedstat"; }

# Waits until the program used no CPU for $1 seconds (0.2 unless given).
await_idle() {
    local before after
    after=$(cpu_ns)
    while :; do
        before=$after
        sleep "${1:-0.2}"
        after=$(cpu_ns)
        [ "$before" = "$after" ] && return
    done
}

# Prints the CPU milliseconds of opening the file at the path $1 through the
# Open dialog: from the Return that confirms it until the program is idle.
open_through_dialog() {
    xdotool key --clearmodifiers alt+odiaeresis
    await_window "Öffnen"
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    await_idle 0.3
    local start
    start=$(cpu_ns)
    xdotool key Return
    await_window_gone "Öffnen"
    await_idle 0.3
    awk -v ns="$(($(cpu_ns) - start))" 'BEGIN { printf "%.1f\n", ns / 1e6 }'
}

# Writes $E2E_HOME/$1 of $2 bytes: the line $3 with the break $4, again and again.
make_file() {
    awk -v size="$2" -v line="$3" -v brk="$4" \
        'BEGIN { for (n = 0; n < size; n += length(line) + length(brk)) printf "%s%s", line, brk }' >"$E2E_HOME/$1"
    truncate -s "$2" "$E2E_HOME/$1"
}

#!/usr/bin/env bash
# Opening a 100 MB file through the Open dialog in the real window under Xvfb:
# the program's CPU time from the Return that confirms the dialog until it has
# gone idle, for CR LF and for LF-only lines, against a plain read of the same
# file in the same run: dd reading it into one buffer of its size, its CPU
# time with its start and end. Files of different lines take turns, so every
# open takes a new text. A benchmark, not a test.
#
#   bench/open_file.sh [program] [rounds]

set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=${1:-$ROOT/build/app/kladdo}
ROUNDS=${2:-5}
source "$ROOT/tests/e2e/lib.bash"
source "$ROOT/bench/lib.bash"

# Prints the CPU milliseconds of opening the file $1.
open_file() { open_through_dialog "$E2E_HOME/$1"; }

start_display
start_kladdo "$PROGRAM"
window_geometry
click_at 150 200

size=104857600
make_file tiny.diz 100 "   Kleine Datei" "\r\n"
make_file crlf.diz "$size" "   Programname : Kladdo 1.0 FREEWARE!   " "\r\n"
make_file lf.diz "$size" "   Version 2.0 : jetzt mit LF-Zeilen!   " "\n"

# Prints the CPU milliseconds of a plain read of the file $1.
plain_read() {
    local TIMEFORMAT='%3U %3S'
    { time dd if="$E2E_HOME/$1" of=/dev/null bs="$size" count=1 iflag=fullblock status=none; } 2>&1 \
        | awk '{ printf "%.1f\n", ($1 + $2) * 1000 }'
}

# Reads and opens take turns, so that both meet the machine in the same mood.
for _ in $(seq 1 "$ROUNDS"); do
    open_file tiny.diz >>"$E2E_HOME/tiny"
    plain_read crlf.diz >>"$E2E_HOME/crlf-read"
    open_file crlf.diz >>"$E2E_HOME/crlf"
    open_file tiny.diz >>"$E2E_HOME/tiny"
    open_file lf.diz >>"$E2E_HOME/lf"
    plain_read lf.diz >>"$E2E_HOME/lf-read"
done
rss=$(awk '$1 == "Rss:" { print $2 }' "/proc/$KLADDO_PID/smaps_rollup")
[ "$rss" -gt 102400 ] || fail "the 100 MB text was not loaded (Rss $rss kB)"

echo "rounds: $ROUNDS, medians of CPU ms: open from the dialog's Return until idle, and a plain read; Xvfb $DISPLAY"
tiny=$(median <"$E2E_HOME/tiny")
for case in crlf lf; do
    awk -v name="$case" -v t="$(median <"$E2E_HOME/$case")" -v tiny="$tiny" -v r="$(median <"$E2E_HOME/$case-read")" \
        'BEGIN { printf "%-5s open %6.1f  less a tiny file'"'"'s %6.1f  plain read %5.1f  ratio %.2f (%.2f)\n", name, t, t - tiny, r, t / r, (t - tiny) / r }'
    echo "      each open: $(tr '\n' ' ' <"$E2E_HOME/$case")  each read: $(tr '\n' ' ' <"$E2E_HOME/$case-read")"
done
echo "tiny file: $(tr '\n' ' ' <"$E2E_HOME/tiny")"

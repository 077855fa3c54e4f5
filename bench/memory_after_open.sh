#!/usr/bin/env bash
# Resident memory of the real window under Xvfb after opening files through
# the Open dialog: a small file in a fresh start, the same small file after
# a 100 MB one, and a 100 MB file with CR LF lines after its LF twin. Each
# case in a process of its own; the ratio to the fresh start is what giving
# the large text's memory back achieves. A benchmark, not a test.
#
#   bench/memory_after_open.sh [program]

set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=${1:-$ROOT/build/app/kladdo}
source "$ROOT/tests/e2e/lib.bash"
source "$ROOT/bench/lib.bash"

open_file() { open_through_dialog "$E2E_HOME/$1" >/dev/null; }

rss_kb() { awk '$1 == "Rss:" { print $2 }' "/proc/$KLADDO_PID/smaps_rollup"; }

# Prints the resident kB after opening the files named, in a fresh process.
after_opening() {
    start_kladdo "$PROGRAM"
    window_geometry
    click_at 150 200
    local file
    for file in "$@"; do
        open_file "$file"
    done
    rss_kb
    kill "$KLADDO_PID"
    wait "$KLADDO_PID" || true
    KLADDO_PID=""
}

start_display
size=104857600
make_file tiny.diz 320 "   Kleine Datei" "\r\n"
make_file crlf.diz "$size" "   Programname : Kladdo 1.0 FREEWARE!   " "\r\n"
make_file lf.diz "$size" "   Programname : Kladdo 1.0 FREEWARE!   " "\n"

fresh=$(after_opening tiny.diz)
small=$(after_opening crlf.diz tiny.diz)
large=$(after_opening crlf.diz)
twins=$(after_opening lf.diz crlf.diz)
awk -v fresh="$fresh" -v small="$small" -v large="$large" -v twins="$twins" 'BEGIN {
    printf "resident MiB: small file in a fresh start %.1f, after a 100 MB file %.1f (ratio %.2f)\n",
        fresh / 1024, small / 1024, small / fresh
    printf "              100 MB CR LF file in a fresh start %.1f, after its LF twin %.1f (ratio %.2f)\n",
        large / 1024, twins / 1024, twins / large
}'

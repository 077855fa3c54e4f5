#!/usr/bin/env bash
# The cost of the worst AT-SPI calls a tool can make on a 100 MB text: a
# file of lines with sentences and a last megabyte without a blank or a full
# stop is opened through the Open dialog, then bench/atspi_calls.py times each
# call from the call to its answer. A benchmark, not a test.
#
#   bench/atspi_calls.sh [program]      (REPEAT=5 LIMIT=60 ONLY=<regex of call names>)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PROGRAM=${1:-$ROOT/build/app/kladdo}
source "$ROOT/tests/e2e/lib.bash"
run_on_own_session_bus "$@"

start_display
size=104857600
tail_size=1048576
awk -v size=$((size - tail_size)) 'BEGIN {
        line = "   Ein Satz mit Worten. Noch einer, mit mehr Worten!\r\n"
        for (n = 0; n < size; n += length(line)) printf "%s", line
    }' >"$E2E_HOME/big.diz"
truncate -s $((size - tail_size)) "$E2E_HOME/big.diz"
head -c "$tail_size" /dev/zero | tr '\0' 'x' >>"$E2E_HOME/big.diz"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_accessibility_bus
start_kladdo "$PROGRAM"
window_geometry
click_at 150 200
xdotool key --clearmodifiers alt+odiaeresis
await_window "Öffnen"
type_into_dialog "Öffnen" "$E2E_HOME/big.diz"
/usr/bin/python3 "$ROOT/bench/atspi_calls.py" "$size"

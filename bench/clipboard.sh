#!/usr/bin/env bash
# The clipboard benchmarks of memo_clipboard.cpp on a real X server (Xvfb),
# with xclip as the other program. A benchmark, not a test.
#
#   bench/clipboard.sh [benchmark binary] [benchmark options]

set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BENCH=${1:-$ROOT/build/bench/memo_clipboard_bench}
shift || true
source "$ROOT/tests/e2e/lib.bash"

start_display
QT_QPA_PLATFORM=xcb "$BENCH" "$@"

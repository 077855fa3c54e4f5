#!/usr/bin/env bash
# Nothing a tool asks of the text area through AT-SPI may stall the program:
# every Text and EditableText call with random and hostile arguments, on an
# empty, a small and a 10 MB text, checked against a model (seeded; set
# KLADDO_FUZZ_SEED for another run), by tests/e2e/text_fuzz.py.
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"
run_on_own_session_bus "$@"
trap 'fail "stopped at line $LINENO: $BASH_COMMAND"' ERR

start_accessible_kladdo "$BINARY"
/usr/bin/python3 -X faulthandler "$(dirname "$0")/text_fuzz.py" || { screenshot text-fuzz-failed; fail "the text area's accessible text under fuzzing (see above)"; }
# Still the user's program afterwards: it takes a key and ends on Alt+B.
exit_with_alt_b
echo "ok"

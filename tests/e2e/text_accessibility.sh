#!/usr/bin/env bash
# The text area as a screen reader sees it, through AT-SPI on a private session
# bus: typed text and caret read back through the Text interface, the events
# that follow typing, a middle-click paste and an insertion through the
# EditableText interface (checked by tests/e2e/text_accessibility.py).
BINARY=$1
ARTIFACTS=$2
source "$(dirname "$0")/lib.bash"
run_on_own_session_bus "$@"
trap 'fail "stopped at line $LINENO: $BASH_COMMAND"' ERR

start_accessible_kladdo "$BINARY"
/usr/bin/python3 "$(dirname "$0")/text_accessibility.py" || { screenshot text-accessibility-failed; fail "the text area's accessible text (see above)"; }
exit_with_alt_b
echo "ok"

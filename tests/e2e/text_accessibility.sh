#!/usr/bin/env bash
# The text area as a screen reader sees it, through AT-SPI on a private session
# bus: typed text and caret read back through the Text interface, the events
# that follow typing, a middle-click paste and an insertion through the
# EditableText interface (checked by tests/e2e/text_accessibility.py).
BINARY=$1
ARTIFACTS=$2
if [ -z "${KLADDO_E2E_SESSION_BUS:-}" ]; then
    exec env KLADDO_E2E_SESSION_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.bash"
trap 'fail "stopped at line $LINENO: $BASH_COMMAND"' ERR

start_accessible_kladdo "$BINARY"
/usr/bin/python3 "$(dirname "$0")/text_accessibility.py" || { screenshot text-accessibility-failed; fail "the text area's accessible text (see above)"; }
exit_with_alt_b
echo "ok"

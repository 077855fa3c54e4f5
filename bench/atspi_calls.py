#!/usr/bin/python3
"""The wall time of AT-SPI Text and EditableText calls on Kladdo's text area,
from the call to its answer, each the median of REPEAT calls. A call with no
answer within LIMIT seconds is reported as such and not repeated.

    atspi_calls.py <characters expected in the text>   (REPEAT=5 LIMIT=60 ONLY=<regex of names>)
"""
import os
import re
import statistics
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import text_area  # noqa: E402

REPEAT = int(os.environ.get("REPEAT", "5"))
ONLY = re.compile(os.environ.get("ONLY", ""))  # the calls whose names it finds
LIMIT = int(os.environ.get("LIMIT", "60"))
INT_MIN, INT_MAX = -(2**31), 2**31 - 1


def main():
    expected = int(sys.argv[1])
    pyatspi.setTimeout(LIMIT * 1000, LIMIT * 1000)
    deadline = time.monotonic() + 60
    memo = text_area.wait_for_text_area(60)
    text = memo.queryText()
    editable = memo.queryEditableText()
    while text.characterCount != expected:
        if time.monotonic() > deadline:
            sys.exit(f"the text holds {text.characterCount} characters, not {expected}")
        time.sleep(0.2)
    n = expected
    bus = text_area.accessibility_bus()
    B = pyatspi
    calls = [
        ("getTextAtOffset(count - 500000, WORD_START) in a 1 MB word", lambda: text.getTextAtOffset(n - 500000, B.TEXT_BOUNDARY_WORD_START)),
        ("getTextAfterOffset(count - 500000, WORD_START)", lambda: text.getTextAfterOffset(n - 500000, B.TEXT_BOUNDARY_WORD_START)),
        ("getTextAtOffset(count, LINE_START)", lambda: text.getTextAtOffset(n, B.TEXT_BOUNDARY_LINE_START)),
        ("getTextAtOffset(INT_MAX, CHAR)", lambda: text.getTextAtOffset(INT_MAX, B.TEXT_BOUNDARY_CHAR)),
        ("getCharacterAtOffset(count - 1)", lambda: text.getCharacterAtOffset(n - 1)),
        ("getText(0, 10000)", lambda: text.getText(0, 10000)),
        ("getText(INT_MIN, INT_MAX)", lambda: text.getText(INT_MIN, INT_MAX)),
        ("getText(0, -1) (the whole text)", lambda: text.getText(0, -1)),
        ("getCharacterExtents(count)", lambda: text.getCharacterExtents(n, B.DESKTOP_COORDS)),
        ("getRangeExtents(-10^8, 10^8)", lambda: text.getRangeExtents(-(10**8), 10**8, B.DESKTOP_COORDS)),
        ("getRangeExtents(0, 10^7)", lambda: text.getRangeExtents(0, 10**7, B.DESKTOP_COORDS)),
        ("getRangeExtents(0, -1) window", lambda: text.getRangeExtents(0, -1, B.WINDOW_COORDS)),
        ("getRangeExtents(INT_MIN, INT_MAX)", lambda: text.getRangeExtents(INT_MIN, INT_MAX, B.DESKTOP_COORDS)),
        ("getOffsetAtPoint(INT_MAX, INT_MAX)", lambda: text.getOffsetAtPoint(INT_MAX, INT_MAX, B.DESKTOP_COORDS)),
        # Straight through the bus: libatspi's list of ranges crashes Python when it is freed.
        ("getBoundedRanges(whole screen)", lambda: bus.call_sync(
            memo.app.bus_name, memo.path, "org.a11y.atspi.Text", "GetBoundedRanges",
            GLib.Variant("(iiiiuuu)", (0, 0, 1024, 768, 0, 0, 0)), None, Gio.DBusCallFlags.NONE, LIMIT * 1000)),
        ("getAttributeRun(count)", lambda: text.getAttributeRun(n, True)),
        ("setSelection(0, 0, INT_MAX) and back", lambda: (text.setSelection(0, 0, INT_MAX), text.setCaretOffset(0))),
        ("setCaretOffset(INT_MAX) and back", lambda: (text.setCaretOffset(INT_MAX), text.setCaretOffset(0))),
        ("insertText(count, \"x\", INT_MAX) and deleteText", lambda: (editable.insertText(n, "x", INT_MAX), editable.deleteText(n, n + 1))),
        ("insertText(0, 100000 characters)", lambda: (editable.insertText(0, "ab. " * 25000, 100000), editable.deleteText(0, 100000))),
        ("deleteText(INT_MAX, INT_MIN)", lambda: editable.deleteText(INT_MAX, INT_MIN)),
        ("copyText(0, 10000)", lambda: editable.copyText(0, 10000)),
        ("copyText(INT_MIN, INT_MAX) (the whole text)", lambda: editable.copyText(INT_MIN, INT_MAX)),
        # Last: once a call stalls the program, no later one is answered.
        ("getTextAtOffset(count, SENTENCE_START)", lambda: text.getTextAtOffset(n, B.TEXT_BOUNDARY_SENTENCE_START)),
        ("getTextAtOffset(-1, SENTENCE_END)", lambda: text.getTextAtOffset(-1, B.TEXT_BOUNDARY_SENTENCE_END)),
        ("getTextBeforeOffset(count, SENTENCE_START)", lambda: text.getTextBeforeOffset(n, B.TEXT_BOUNDARY_SENTENCE_START)),
        ("getTextAtOffset(count/2, SENTENCE_START)", lambda: text.getTextAtOffset(n // 2, B.TEXT_BOUNDARY_SENTENCE_START)),
    ]
    print(f"{n} characters; medians of {REPEAT} calls, wall ms from call to answer; limit {LIMIT} s")
    worst = 0.0
    for name, function in calls:
        if not ONLY.search(name):
            continue
        times = []
        for _ in range(REPEAT):
            started = time.monotonic()
            try:
                function()
            except GLib.GError as error:
                if time.monotonic() - started >= LIMIT * 0.9:
                    print(f"{name:60s} no answer in {LIMIT} s; the calls after it are not measured")
                    break
                # An error is an answer.
            times.append((time.monotonic() - started) * 1000)
        else:
            median = statistics.median(times)
            worst = max(worst, median)
            print(f"{name:60s} {median:10.1f}")
            continue
        return 1
    print(f"worst call: {worst:.1f} ms")
    if text.characterCount != n:
        sys.exit(f"the text changed: {text.characterCount} characters")
    return 0


sys.exit(main())

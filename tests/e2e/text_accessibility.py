#!/usr/bin/python3
"""Reads Kladdo's text area through AT-SPI while xdotool types into it.

Exits 0 when every check holds; prints what was seen otherwise.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from text_area import find_text_area, poll

TIMEOUT = 20


def wait_for(what, condition):
    """condition's first true value; fails after TIMEOUT seconds without one."""
    return poll(condition, TIMEOUT) or sys.exit(f"FAIL: {what}")


def centre(extents):
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


class Events:
    """Inserted text and caret moves reported by the text area."""

    def __init__(self, source):
        self.source = source
        self.inserted = []
        self.carets = []
        pyatspi.Registry.registerEventListener(self.seen, "object:text-changed:insert", "object:text-caret-moved")

    def seen(self, event):
        if event.source != self.source:
            return
        if event.type.startswith("object:text-changed:insert"):
            self.inserted.append((event.detail1, event.any_data))
        else:
            self.carets.append(event.detail1)

    def clear(self):
        self.inserted.clear()
        self.carets.clear()

    def run_until(self, what, condition):
        """Dispatches events until condition holds; fails after TIMEOUT seconds."""
        if not self.dispatch_until(condition, TIMEOUT):
            sys.exit(f"FAIL: {what}; inserted {self.inserted}, caret moves {self.carets}")

    def dispatch_until(self, condition, seconds):
        """Dispatches events until condition holds or seconds have passed; whether it held."""
        deadline = time.monotonic() + seconds
        held = []

        def check():
            if condition():
                held.append(True)
                pyatspi.Registry.stop()
                return False
            if time.monotonic() > deadline:
                pyatspi.Registry.stop()
                return False
            return True

        GLib.timeout_add(20, check)
        pyatspi.Registry.start()
        return bool(held)

    def await_delivery(self):
        """The program hears of a new listener some time after it registered:
        a letter typed and taken back until its insertion is reported."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            xdotool("key", "x", "BackSpace")
            if self.dispatch_until(lambda: (0, "x") in self.inserted, 1):
                self.clear()
                return
        sys.exit("FAIL: no text event reached the listener")


def main():
    memo = wait_for("no text area in a window 'Kladdo' on the AT-SPI bus", find_text_area)
    states = memo.getState()
    for state in (pyatspi.STATE_EDITABLE, pyatspi.STATE_MULTI_LINE, pyatspi.STATE_FOCUSABLE):
        if not states.contains(state):
            sys.exit(f"FAIL: the text area lacks {state}: {states.getStates()}")
    text = memo.queryText()
    events = Events(memo)

    x, y = centre(memo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
    events.await_delivery()
    wait_for("the probing letter stayed", lambda: text.getText(0, -1) == "" and text.caretOffset == 0)
    events.clear()
    xdotool("type", "--delay", "30", "Hallo Welt")
    # A late report of a probing letter can only come before these.
    typed = list(enumerate("Hallo Welt"))
    events.run_until("typing was not reported letter by letter", lambda: events.inserted[-10:] == typed and 10 in events.carets)
    wait_for("the typed text and caret", lambda: text.getText(0, -1) == "Hallo Welt" and text.caretOffset == 10)

    pieces = {
        "word at 7": (text.getTextAtOffset(7, pyatspi.TEXT_BOUNDARY_WORD_START), ("Welt", 6, 10)),
        "line at 2": (text.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_LINE_START), ("Hallo Welt", 0, 10)),
    }
    for name, (seen, expected) in pieces.items():
        if tuple(seen) != expected:
            sys.exit(f"FAIL: {name} is {tuple(seen)}, expected {expected}")

    # A middle click pastes another program's primary selection at the pointer,
    # with its LF turned into CR LF as Ctrl+V would.
    owner = subprocess.Popen(["xclip", "-selection", "primary", "-quiet"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    owner.stdin.write("a\nb".encode())
    owner.stdin.close()
    wait_for("xclip did not offer the primary selection",
             lambda: subprocess.run(["xclip", "-o", "-selection", "primary"], capture_output=True).stdout == b"a\nb")
    cell = text.getCharacterExtents(6, pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", "--sync", str(cell[0] + 1), str(cell[1] + cell[3] // 2), "click", "2")
    wait_for(f"the middle click did not paste: {text.getText(0, -1)!r}", lambda: text.getText(0, -1) == "Hallo a\r\nbWelt")
    owner.terminate()
    owner.wait()

    memo.queryEditableText().insertText(5, ",", 1)
    wait_for(f"the insertion did not arrive: {text.getText(0, -1)!r}", lambda: text.getText(0, -1) == "Hallo, a\r\nbWelt")
    print("text area read and edited through AT-SPI")


main()

#!/usr/bin/python3
"""Calls every Text and EditableText method of Kladdo's text area through
AT-SPI with random and hostile arguments (seeded), on an empty, a small and a
10 MB text, and checks text, caret and selection against a model after each
call. A call with no answer within CALL_LIMIT seconds fails the run: whatever
a tool asks, the program must go on answering. The limit only detects a
stall; it measures nothing.

Exits 0 when every check holds; prints the seed, the call and what was seen
otherwise.
"""
import os
import random
import re
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

import text_area

SEED = int(os.environ.get("KLADDO_FUZZ_SEED", "20"))
CALL_LIMIT = 30
INT_MIN, INT_MAX = -(2**31), 2**31 - 1
TEXT_LIMIT = 2**18  # characters in one answer at most
UNASSIGNED = {0x81, 0x8D, 0x8F, 0x90, 0x9D}  # Windows-1252 bytes shown as the C1 code points of their value
BOUNDARIES = [
    pyatspi.TEXT_BOUNDARY_CHAR,
    pyatspi.TEXT_BOUNDARY_WORD_START,
    pyatspi.TEXT_BOUNDARY_WORD_END,
    pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    pyatspi.TEXT_BOUNDARY_LINE_START,
    pyatspi.TEXT_BOUNDARY_LINE_END,
]
# Characters an insertion is made of: plain text, breaks of every kind, a
# character Windows-1252 has, one it lacks, one outside the basic plane.
ALPHABET = list("abcdefghij   .!?\t") + ["\r", "\n", "\r\n", "ä", "€", "\x81", "Ω", "😀"]

rng = random.Random(SEED)
calls = 0


def fail(what):
    sys.exit(f"FAIL (seed {SEED}, call {calls}): {what}")


def call(what, function, *arguments):
    """One call through the bus; fails the run when the program does not answer."""
    global calls
    calls += 1
    started = time.monotonic()
    try:
        return function(*arguments)
    except GLib.GError as error:
        if time.monotonic() - started > CALL_LIMIT / 2 or "imeout" in str(error) or "reply" in str(error).lower():
            fail(f"no answer to {what} within {CALL_LIMIT} s: {error}")
        raise


def as_text(inserted, length=None):
    """What the text area makes of an inserted string: its first length UTF-16
    units (the bridge pads or cuts to the length given), up to a NUL, each
    character as its Windows-1252 byte or '?', line breaks as CR LF."""
    units = inserted.encode("utf-16-le")
    count = len(units) // 2
    if length is not None:
        count = min(max(length, 0), count)
    unit = [int.from_bytes(units[2 * i : 2 * i + 2], "little") for i in range(count)]
    out = []
    i = 0
    while i < count:
        u = unit[i]
        if 0xD800 <= u <= 0xDBFF and i + 1 < count and 0xDC00 <= unit[i + 1] <= 0xDFFF:
            out.append("?")
            i += 2
            continue
        char = chr(u) if not 0xD800 <= u <= 0xDFFF else None
        if char is None:
            out.append("?")
        else:
            try:
                char.encode("cp1252")
                out.append(char)
            except UnicodeEncodeError:
                out.append(char if u in UNASSIGNED else "?")
        i += 1
    text = "".join(out)
    return re.sub(r"\r\n|\r|\n", "\r\n", text.split("\0", 1)[0])


class Model:
    """The text control as the accessible text area drives it."""

    def __init__(self, text=""):
        self.text = text
        self.anchor = self.caret = 0
        self.clipboard = None

    def snap(self, offset):
        t = self.text
        return offset - 1 if 0 < offset < len(t) and t[offset - 1] == "\r" and t[offset] == "\n" else offset

    def select(self, start, end):
        length = len(self.text)
        if end < 0 or end > length:
            end = length
        if start < 0:
            start = end = self.caret
        self.anchor, self.caret = self.snap(min(start, length)), self.snap(end)

    def selection(self):
        return min(self.anchor, self.caret), max(self.anchor, self.caret)

    def replace(self, start, end, inserted):
        self.select(start, end)
        low, high = self.selection()
        if not inserted and low == high:
            return
        self.text = self.text[:low] + inserted + self.text[high:]
        self.anchor = self.caret = low + len(inserted)

    def between(self, start, end):
        length = len(self.text)
        if end == -1:
            end = length
        start = min(max(start, 0), length)
        end = min(max(min(end, start + TEXT_LIMIT), start), length)
        return self.text[start:end]

    def copied(self, start, end):
        """The range a copy or cut takes: either order, never half a CR LF, one answer's length at most."""
        length = len(self.text)
        start = min(max(start, 0), length)
        end = length if end == -1 else min(max(end, 0), length)
        start, end = sorted((start, end))
        start, end = self.snap(start), self.snap(end)
        return start, self.snap(min(end, start + TEXT_LIMIT))


def wait_for_text_area():
    memo = text_area.wait_for_text_area()
    if not memo:
        fail("no text area in a window 'Kladdo' on the AT-SPI bus")
    return memo


def some_offset(model):
    length = len(model.text)
    return rng.choice([
        INT_MIN, INT_MIN + 1, -(10**8), -2, -1, 0, 1, length - 1, length, length + 1, 10**8, INT_MAX,
        rng.randint(0, length), rng.randint(0, length), rng.randint(0, length),
    ])


def some_range(model):
    start, end = some_offset(model), some_offset(model)
    if rng.random() < 0.3:
        start = rng.randint(0, len(model.text))
        end = start + rng.choice([0, 1, 2, 5, 30, 1000])
    return start, end


def some_string():
    size = rng.choice([0, 1, 3, 10, 100, 2000, 100000])
    return "".join(rng.choice(ALPHABET) for _ in range(size))


class Fuzz:
    def __init__(self, memo, model, whole_check_every):
        self.memo = memo
        self.text = memo.queryText()
        self.editable = memo.queryEditableText()
        self.model = model
        self.bus = text_area.accessibility_bus()
        self.whole_check_every = whole_check_every
        self.checks = 0

    def check_state(self, what, changed_from=None):
        m = self.model
        count = call("characterCount", lambda: self.text.characterCount)
        if count != len(m.text):
            fail(f"after {what}: {count} characters, the model has {len(m.text)}")
        caret = call("caretOffset", lambda: self.text.caretOffset)
        if caret != m.caret:
            fail(f"after {what}: caret at {caret}, the model's at {m.caret}")
        low, high = m.selection()
        expected = (1, (low, high)) if low != high else (0, (0, 0))
        seen = (call("getNSelections", self.text.getNSelections), tuple(call("getSelection", self.text.getSelection, 0)))
        if seen != expected:
            fail(f"after {what}: selections {seen}, the model's {expected}")
        if changed_from is not None:
            start, end = max(changed_from - 100, 0), min(changed_from + 100, len(m.text))
            seen_text = call("getText", self.text.getText, start, end)
            if seen_text != m.text[start:end]:
                fail(f"after {what}: text [{start}, {end}) is {seen_text[:200]!r}, the model's {m.text[start:end][:200]!r}")
        self.checks += 1
        if self.checks % self.whole_check_every == 0:
            self.check_whole(what)

    def check_whole(self, what):
        whole = ""
        while True:  # one answer holds TEXT_LIMIT characters at most
            piece = call(f"getText({len(whole)}, -1)", self.text.getText, len(whole), -1)
            whole += piece
            if len(piece) < TEXT_LIMIT:
                break
        if whole != self.model.text:
            at = next((i for i, (a, b) in enumerate(zip(whole, self.model.text)) if a != b), min(len(whole), len(self.model.text)))
            fail(f"after {what}: the text differs from the model at {at}: {whole[at:at + 40]!r} / {self.model.text[at:at + 40]!r}")

    # --- queries: each answer must be consistent with the model ---

    def get_text(self):
        start, end = some_range(self.model)
        if rng.random() < 0.2:
            end = -1
        seen = call(f"getText({start}, {end})", self.text.getText, start, end)
        if seen != self.model.between(start, end):
            fail(f"getText({start}, {end}) is {seen[:100]!r}…, the model's {self.model.between(start, end)[:100]!r}…")

    def boundary(self):
        offset = some_offset(self.model)
        kind = rng.choice(BOUNDARIES)
        method = rng.choice(["getTextAtOffset", "getTextBeforeOffset", "getTextAfterOffset"])
        what = f"{method}({offset}, {kind})"
        piece, start, end = call(what, getattr(self.text, method), offset, kind)
        t = self.model.text
        if (start, end) == (-1, -1):
            if piece:
                fail(f"{what} gives {piece!r} without offsets")
            return
        # Empty only as the line after a final CR LF.
        empty_line = start == end == len(t) and t.endswith("\r\n") and kind in (pyatspi.TEXT_BOUNDARY_LINE_START, pyatspi.TEXT_BOUNDARY_LINE_END)
        if not (0 <= start < end <= len(t) or empty_line) or piece != t[start:end]:
            fail(f"{what} gives {piece[:80]!r} at [{start}, {end}), the text there is {t[max(start, 0):max(end, 0)][:80]!r}")
        if method == "getTextAtOffset" and kind == pyatspi.TEXT_BOUNDARY_CHAR and not start <= offset < end:
            fail(f"{what} gives [{start}, {end}), which does not hold the offset")

    def character(self):
        offset = some_offset(self.model)
        seen = call(f"getCharacterAtOffset({offset})", self.text.getCharacterAtOffset, offset)
        t = self.model.text
        if not 0 <= offset < len(t):
            expected = 0
        else:
            expected = ord(t[offset - 1 if t[offset] == "\n" and offset > 0 and t[offset - 1] == "\r" else offset])
            if expected >= 0x80:
                return  # the bridge answers with the first byte of its UTF-8
        if seen != expected:
            fail(f"getCharacterAtOffset({offset}) is {seen}, expected {expected}")

    def extents(self):
        start, end = some_range(self.model)
        coordinates = rng.choice([pyatspi.DESKTOP_COORDS, pyatspi.WINDOW_COORDS])
        box = call(f"getRangeExtents({start}, {end})", self.text.getRangeExtents, start, end, coordinates)
        length = len(self.model.text)
        low, high = max(start, 0), min(end, length)
        if start < end and high - low <= 20:
            union = None
            for offset in range(low, high + 1):
                x, y, w, h = call("getCharacterExtents", self.text.getCharacterExtents, offset, coordinates)
                if w <= 0 or h <= 0:
                    continue
                union = (x, y, x + w, y + h) if union is None else (
                    min(union[0], x), min(union[1], y), max(union[2], x + w), max(union[3], y + h))
            if union is not None and tuple(box) != (union[0], union[1], union[2] - union[0], union[3] - union[1]):
                fail(f"getRangeExtents({start}, {end}) is {tuple(box)}, its characters span {union}")
        call("getCharacterExtents", self.text.getCharacterExtents, some_offset(self.model), coordinates)
        x, y = rng.choice([INT_MIN, -5, 0, 50, 300, INT_MAX]), rng.choice([INT_MIN, -5, 0, 50, 300, INT_MAX])
        offset = call(f"getOffsetAtPoint({x}, {y})", self.text.getOffsetAtPoint, x, y, coordinates)
        if not -1 <= offset <= length:
            fail(f"getOffsetAtPoint({x}, {y}) is {offset}, outside the text")
        width, height = rng.choice([0, 100, 1024, INT_MAX]), rng.choice([0, 100, 768, INT_MAX])
        clips = rng.choice([pyatspi.TEXT_CLIP_NONE, pyatspi.TEXT_CLIP_MIN, pyatspi.TEXT_CLIP_MAX, pyatspi.TEXT_CLIP_BOTH])
        what = f"getBoundedRanges({x}, {y}, {width}, {height})"
        # Straight through the bus: libatspi's list of ranges crashes Python when it is freed.
        answer = call(what, self.bus.call_sync, self.memo.app.bus_name, self.memo.path, "org.a11y.atspi.Text",
                      "GetBoundedRanges", GLib.Variant("(iiiiuuu)", (x, y, width, height, coordinates, clips, clips)),
                      GLib.VariantType("(a(iisv))"), Gio.DBusCallFlags.NONE, CALL_LIMIT * 1000)
        for start, end, content, _ in answer.unpack()[0]:
            if not 0 <= start < end <= length or content != self.model.text[start:end]:
                fail(f"{what} gives {content[:80]!r} at [{start}, {end})")

    def attributes(self):
        offset = some_offset(self.model)
        call("getAttributes", self.text.getAttributes, offset)
        call("getAttributeRun", self.text.getAttributeRun, offset, rng.random() < 0.5)
        call("getDefaultAttributes", self.text.getDefaultAttributes)

    def scroll(self):
        start, end = some_range(self.model)
        try:
            call(f"scrollSubstringTo({start}, {end})", self.text.scrollSubstringTo, start, end, pyatspi.SCROLL_ANYWHERE)
        except GLib.GError:
            pass  # not offered by Qt's bridge: an error is an answer
        try:
            call(f"scrollSubstringToPoint({start}, {end})", self.text.scrollSubstringToPoint, start, end,
                 pyatspi.DESKTOP_COORDS, rng.choice([INT_MIN, 0, 100]), rng.choice([0, INT_MAX]))
        except GLib.GError:
            pass
        try:
            offset = some_offset(self.model)
            call(f"getStringAtOffset({offset})", self.text.getStringAtOffset, offset, rng.randint(0, 4))
        except GLib.GError:
            pass

    # --- changes: the model follows ---

    def set_caret(self):
        offset = some_offset(self.model)
        call(f"setCaretOffset({offset})", self.text.setCaretOffset, offset)
        if offset >= 0:
            self.model.select(offset, offset)
        self.check_state(f"setCaretOffset({offset})")

    def set_selection(self):
        start, end = some_range(self.model)
        index = rng.choice([0, 0, 0, 1, -1, INT_MAX])
        method = rng.choice(["setSelection", "addSelection", "removeSelection"])
        m = self.model
        if method == "setSelection":
            call(f"setSelection({index}, {start}, {end})", self.text.setSelection, index, start, end)
            if index == 0 and start >= 0 and end >= 0:
                m.select(start, end)
        elif method == "addSelection":
            had = m.anchor != m.caret
            call(f"addSelection({start}, {end})", self.text.addSelection, start, end)
            if not had and start >= 0 and end >= 0:
                m.select(start, end)
        else:
            call(f"removeSelection({index})", self.text.removeSelection, index)
            if index == 0:
                m.select(m.caret, m.caret)
        self.check_state(f"{method}({index}, {start}, {end})")

    def insert(self):
        position = some_offset(self.model)
        inserted = some_string()
        length = rng.choice([len(inserted.encode("utf-16-le")) // 2, rng.randint(-5, 50), INT_MAX, INT_MIN, -1, 0])
        what = f"insertText({position}, {len(inserted)} characters, {length})"
        call(what, self.editable.insertText, position, inserted, length)
        self.model.replace(position, position, as_text(inserted, length))
        self.check_state(what, self.model.caret)

    def delete(self):
        start, end = some_range(self.model)
        what = f"deleteText({start}, {end})"
        call(what, self.editable.deleteText, start, end)
        self.model.replace(start, end, "")
        self.check_state(what, self.model.caret)

    def clipboard(self):
        m = self.model
        method = rng.choice(["copyText", "cutText", "pasteText"] if m.clipboard is not None else ["copyText", "cutText"])
        if method == "pasteText":
            position = some_offset(m)
            call(f"pasteText({position})", self.editable.pasteText, position)
            m.replace(position, position, as_text(m.clipboard))
            self.check_state(f"pasteText({position})", m.caret)
            return
        start, end = some_range(m)
        if rng.random() < 0.2:
            end = -1
        call(f"{method}({start}, {end})", getattr(self.editable, method), start, end)
        low, high = m.copied(start, end)
        m.clipboard = m.text[low:high]
        if method == "cutText":
            m.replace(low, high, "")
        self.check_state(f"{method}({start}, {end})", m.caret)

    def set_contents(self):
        contents = some_string()
        call("setTextContents", self.editable.setTextContents, contents)
        self.model.replace(0, len(self.model.text), as_text(contents))
        self.check_state("setTextContents")


def run(fuzz, rounds, operations):
    for _ in range(rounds):
        rng.choice(operations)(fuzz)
    fuzz.check_state("the last call")
    fuzz.check_whole("the last call")


def main():
    pyatspi.setTimeout(CALL_LIMIT * 1000, CALL_LIMIT * 1000)
    memo = wait_for_text_area()
    model = Model()
    fuzz = Fuzz(memo, model, whole_check_every=1)
    fuzz.check_whole("start")
    queries = [Fuzz.get_text, Fuzz.boundary, Fuzz.boundary, Fuzz.character, Fuzz.extents, Fuzz.attributes, Fuzz.scroll]
    changes = [Fuzz.set_caret, Fuzz.set_selection, Fuzz.insert, Fuzz.delete, Fuzz.clipboard]
    started = time.monotonic()

    # Empty: every query on nothing, then changes that leave it empty again.
    run(fuzz, 300, queries + [Fuzz.set_caret, Fuzz.set_selection])
    # Small: everything, the whole text compared after each call.
    call("setTextContents", fuzz.editable.setTextContents, "Hallo Welt. Wie geht es?\nZeile zwei\r\rEnde")
    model.replace(0, 0, as_text("Hallo Welt. Wie geht es?\nZeile zwei\r\rEnde"))
    fuzz.check_state("setTextContents")
    run(fuzz, 1500, queries + changes + [Fuzz.set_contents])
    # 10 MB: text of every shape, with a megabyte without a blank or a full stop.
    pieces = [rng.choice(["Ein Satz mit Worten. ", "Noch einer!\r\n", "\r\n", "wort " * 9]) for _ in range(450_000)]
    big = "".join(pieces[:200_000]) + "x" * 1_000_000 + "".join(pieces[200_000:])
    answer = call("setTextContents (10 MB)", fuzz.editable.setTextContents, big)
    model.replace(0, len(model.text), as_text(big))
    fuzz.whole_check_every = 100
    fuzz.check_state(f"setTextContents (10 MB), answered {answer!r}")
    fuzz.check_whole("setTextContents (10 MB)")
    run(fuzz, 500, queries + queries + changes)
    print(f"{calls} calls answered and the text matched its model (seed {SEED}, {time.monotonic() - started:.0f} s)")


main()

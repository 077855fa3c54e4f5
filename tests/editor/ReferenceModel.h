/*
 * Holds a text as one byte string with its row starts, an anchor, a caret and two stacks of
 * snapshots. Undoable edits pass through undoable, which runs a change that alters the bytes,
 * places the caret and rewraps, then records a step. Text to be inserted is first cut down by
 * fitting. Rows break after each CR LF and where a line overflows the width; a lone CR or LF is an
 * ordinary character. Selections, caret moves, undo and redo close the open run, so the next edit
 * starts a step of its own.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text control done the slow, obvious way: one string, every row start
// recomputed from scratch after each change, undo by whole snapshots. The
// randomised test holds the real control against it.
class ReferenceModel {
public:
    using Offset = std::int64_t;

    // The width must be at least 1, since a cut inside a word moves wrapLine on by exactly that
    // much.
    explicit ReferenceModel(int width)
        : width(width)
    {
        rewrap();
    }

    const std::string& text() const { return bytes; }
    const std::vector<Offset>& rowStarts() const { return rows; }
    Offset anchor() const { return anchorAt; }
    Offset caret() const { return caretAt; }
    Offset length() const { return static_cast<Offset>(bytes.size()); }

    // Steps back from the first row start greater than the offset, so an offset on a boundary
    // belongs to the later row: with starts 0, 5, 10, offset 5 is on row 1.
    Offset rowOf(Offset offset) const
    {
        return static_cast<Offset>(std::upper_bound(rows.begin(), rows.end(), offset) - rows.begin()) - 1;
    }

    // Leaves out the CR LF that ends a row but counts hanging blanks. The row must exist.
    Offset rowLength(Offset row) const
    {
        const auto index = static_cast<std::size_t>(row);
        Offset end = index + 1 < rows.size() ? rows[index + 1] : length();
        if (end - rows[index] >= 2 && bytes.compare(static_cast<std::size_t>(end - 2), 2, "\r\n") == 0)
            end -= 2;
        return end - rows[index];
    }

    // Lowering it leaves the present text alone; only later insertions are held to it.
    void setCapacity(Offset value) { capacity = value; }

    // Text that is too long is refused whole, with nothing changed, whereas the edits cut theirs
    // to fit. The length is measured after the cut at the first NUL.
    bool setText(std::string_view text)
    {
        text = text.substr(0, std::min(text.find('\0'), text.size()));
        if (static_cast<Offset>(text.size()) > capacity)
            return false;
        bytes = text;
        anchorAt = caretAt = 0;
        undoStack.clear();
        redoStack.clear();
        runOpen = false;
        rewrap();
        return true;
    }

    void select(Offset start, Offset end)
    {
        if (end < 0 || end > length())
            end = length();
        // A negative start overrides the end as well and collapses the selection to the caret:
        // with the caret at 4, select(-1, 9) gives 4-4.
        if (start < 0)
            start = end = caretAt;
        start = std::min(start, length());
        // Neither end may rest between a CR and its LF; both step back to before the CR.
        anchorAt = betweenPair(start) ? start - 1 : start;
        caretAt = betweenPair(end) ? end - 1 : end;
        runOpen = false;
    }

    void selectAll() { select(0, length()); }

    // Not undoable: both histories go, even if the text stays the same.
    void replaceSel(std::string_view text)
    {
        replaceSelection(fitting(text));
        undoStack.clear();
        redoStack.clear();
        runOpen = false;
    }

    void typeText(std::string_view text)
    {
        undoable(Kind::Typing, [&] { return replaceSelection(fitting(text)); });
    }
    void paste(std::string_view text)
    {
        undoable(Kind::Other, [&] { return replaceSelection(fitting(text)); });
    }

    void backspace()
    {
        if (anchorAt != caretAt)
            return deleteSelection();
        if (caretAt > 0) {
            // A CR LF before the caret goes as one unit, so no half of it is left behind.
            const Offset unit = caretAt >= 2 && isPair(caretAt - 2) ? 2 : 1;
            undoable(Kind::Backspace, [&] { return erase(caretAt - unit, unit); });
        }
    }

    void deleteForward()
    {
        if (anchorAt != caretAt)
            return deleteSelection();
        if (caretAt < length())
            undoable(Kind::Delete, [&] { return erase(caretAt, isPair(caretAt) ? 2 : 1); });
    }

    void deleteSelection()
    {
        if (anchorAt != caretAt)
            undoable(Kind::Other, [&] { return replaceSelection({}); });
    }

    void charLeft(bool extend)
    {
        // Without extending, a selection collapses to its lower edge instead of moving one
        // character from the caret.
        Offset to = caretAt >= 2 && isPair(caretAt - 2) ? caretAt - 2 : std::max<Offset>(0, caretAt - 1);
        if (!extend && anchorAt != caretAt)
            to = std::min(anchorAt, caretAt);
        moveCaret(to, extend);
    }

    void charRight(bool extend)
    {
        Offset to = std::min(length(), caretAt + (isPair(caretAt) ? 2 : 1));
        if (!extend && anchorAt != caretAt)
            to = std::max(anchorAt, caretAt);
        moveCaret(to, extend);
    }

    void undo()
    {
        if (undoStack.empty())
            return;
        Snapshot step = undoStack.back();
        undoStack.pop_back();
        bytes = step.textBefore;
        anchorAt = step.anchorBefore;
        caretAt = step.caretBefore;
        redoStack.push_back(step);
        runOpen = false;
        rewrap();
    }

    void redo()
    {
        if (redoStack.empty())
            return;
        Snapshot step = redoStack.back();
        redoStack.pop_back();
        bytes = step.textAfter;
        // Redo leaves a collapsed caret, while undo brings back the whole selection from before
        // the step.
        anchorAt = caretAt = step.caretAfter;
        undoStack.push_back(step);
        runOpen = false;
        rewrap();
    }

    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }

private:
    enum class Kind { Typing, Backspace, Delete, Other };

    // One undo step. A continued run overwrites the two After fields and keeps the Before ones of
    // its first edit.
    struct Snapshot {
        Kind kind;
        std::string textBefore;
        Offset anchorBefore;
        Offset caretBefore;
        std::string textAfter;
        Offset caretAfter;
    };

    bool isPair(Offset at) const
    {
        return at >= 0 && at + 1 < length() && bytes[static_cast<std::size_t>(at)] == '\r'
               && bytes[static_cast<std::size_t>(at + 1)] == '\n';
    }
    bool betweenPair(Offset at) const { return at > 0 && isPair(at - 1); }
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }

    // The old state and the decision to continue are taken before change runs, as it moves the
    // caret. Typing a, then b, into an empty text gives one step, from empty to "ab". The change
    // returns false if it did nothing, and then both stacks stay as they were.
    template <typename Change>
    void undoable(Kind kind, Change change)
    {
        const std::string before = bytes;
        const Offset anchorBefore = anchorAt;
        const Offset caretBefore = caretAt;
        const bool continues = runOpen && kind != Kind::Other && anchorAt == caretAt && !undoStack.empty()
                               && undoStack.back().kind == kind && undoStack.back().caretAfter == caretAt;
        if (!change())
            return;  // nothing removed, nothing inserted: no step
        redoStack.clear();
        if (continues) {
            undoStack.back().textAfter = bytes;
            undoStack.back().caretAfter = caretAt;
        } else {
            undoStack.push_back({kind, before, anchorBefore, caretBefore, bytes, caretAt});
        }
        // A caret pushed out of a new CR LF pair no longer follows the run.
        runOpen = kind != Kind::Other && !caretSnapped;
    }

    std::string_view fitting(std::string_view text) const
    {
        text = text.substr(0, std::min(text.find('\0'), text.size()));
        const Offset selected = std::max(anchorAt, caretAt) - std::min(anchorAt, caretAt);
        // The selected bytes are about to go, so they count as room: capacity 10, length 9 and 2
        // selected leave 3. The floor of 0 covers a capacity set below the present length.
        const Offset room = std::max<Offset>(0, capacity - (length() - selected));
        if (static_cast<Offset>(text.size()) <= room)
            return text;
        auto take = static_cast<std::size_t>(room);
        // A cut must not part a CR LF: "ab\r\n" with room for 3 becomes "ab".
        if (take > 0 && text.substr(take - 1, 2) == "\r\n")
            --take;
        return text.substr(0, take);
    }

    bool replaceSelection(std::string_view text)
    {
        const Offset start = std::min(anchorAt, caretAt);
        const Offset end = std::max(anchorAt, caretAt);
        bytes.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
        placeAfterEdit(start + static_cast<Offset>(text.size()));
        return start != end || !text.empty();
    }

    bool erase(Offset at, Offset count)
    {
        bytes.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
        placeAfterEdit(at);
        return true;
    }

    // An edit can form a pair around the caret: a CR inserted before the LF in "a\nb" puts it at
    // 2, inside the pair, so it moves on to 3. This goes forward, where select goes back.
    void placeAfterEdit(Offset at)
    {
        caretSnapped = betweenPair(at);
        anchorAt = caretAt = caretSnapped ? at + 1 : at;
        rewrap();
    }

    void moveCaret(Offset to, bool extend)
    {
        caretAt = to;
        if (!extend)
            anchorAt = to;
        runOpen = false;
    }

    // Row breaks inside one hard line [begin, end): the largest break after a
    // blank, before a non-blank, whose row shows no non-blank past the width,
    // a tab reaching the next multiple of 8 columns from the row's start; else
    // a cut after width characters. Each row looks no further than its first
    // non-blank past the width, so words of thousands of characters stay
    // affordable.
    void wrapLine(Offset begin, Offset end)
    {
        auto blankAt = [&](Offset i) { return isBlank(bytes[static_cast<std::size_t>(i)]); };
        Offset row = begin;
        while (true) {
            Offset firstOverflow = row;
            for (Offset column = 0; firstOverflow < end; ++firstOverflow) {
                // With width 8, a tab at column 3 reaches 8 and one at column 8 reaches 16. Blanks
                // past the width hang on the row and do not overflow it.
                column = bytes[static_cast<std::size_t>(firstOverflow)] == '\t' ? column / 8 * 8 + 8 : column + 1;
                if (column > width && !blankAt(firstOverflow))
                    break;
            }
            if (firstOverflow >= end)
                return;
            Offset next = -1;
            // Starting after row makes each break move forward, and the last match wins.
            for (Offset k = row + 1; k <= firstOverflow; ++k) {
                if (blankAt(k - 1) && !blankAt(k))
                    next = k;
            }
            // Seventeen w at width 8 find no break and are cut at 8 and 16.
            row = next >= 0 ? next : row + width;
            rows.push_back(row);
        }
    }

    void rewrap()
    {
        // Row 0 exists even for an empty text. A text ending in CR LF gets an empty last row:
        // "a\r\n" has starts 0 and 3.
        rows.assign(1, 0);
        Offset lineStart = 0;
        for (Offset i = 0; i <= length(); ++i) {
            if (i == length() || isPair(i)) {
                wrapLine(lineStart, i);
                if (i == length())
                    break;
                lineStart = i + 2;
                rows.push_back(lineStart);
                ++i;
            }
        }
    }

    int width;
    std::string bytes;
    std::vector<Offset> rows;
    Offset anchorAt = 0;
    Offset caretAt = 0;
    Offset capacity = 0x7FFFFFFE;
    std::vector<Snapshot> undoStack;
    std::vector<Snapshot> redoStack;
    bool runOpen = false;
    // Set by placeAfterEdit and read by undoable straight after the change.
    bool caretSnapped = false;
};

#pragma once

// The state behind EditControl and TextEditing; included by those two only.

#include "EditControl.h"
#include "Exceptions.h"
#include "FreedMemory.h"
#include "UndoHistory.h"
#include "WrapRule.h"
#include "WrappedText.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

// The wrapped text with its caret, selection and undo history.
//
// Invariant: anchor and caret lie in the text and never between a CR and its
// LF; the capacity lies in [0, defaultCapacity].
class EditControl::Impl {
public:
    Impl(int wrapWidth, Offset blockBytes)
        : text(wrapWidth, blockBytes)
    {
    }

    // --- Rows ---

    Offset length() const { return text.length(); }
    Offset rowCount() const { return text.rowCount(); }
    Offset rowStart(Offset row) const { return text.rowStart(row); }
    Offset rowEnd(Offset row) const { return row + 1 < rowCount() ? rowStart(row + 1) : length(); }

    bool isHardBreakAt(Offset offset) const { return offset >= 0 && wraprule::isHardBreakAt(text, offset); }

    bool rowEndsWithHardBreak(Offset row) const { return row + 1 < rowCount() && isHardBreakAt(rowEnd(row) - 2); }

    Offset contentEnd(Offset row) const { return rowEnd(row) - (rowEndsWithHardBreak(row) ? 2 : 0); }

    Offset rowOf(Offset offset) const { return text.rowOf(std::clamp<Offset>(offset, 0, length())); }

    bool isSoftBreak(Offset offset) const
    {
        const Offset row = rowOf(offset);
        return row > 0 && rowStart(row) == offset && !rowEndsWithHardBreak(row - 1);
    }

    bool isInsidePair(Offset offset) const { return offset > 0 && isHardBreakAt(offset - 1); }

    Offset snapBack(Offset offset) const { return isInsidePair(offset) ? offset - 1 : offset; }
    Offset snapForward(Offset offset) const { return isInsidePair(offset) ? offset + 1 : offset; }

    Offset displayRow() const { return caretShownAtRowEnd && isSoftBreak(caret) ? rowOf(caret) - 1 : rowOf(caret); }
    Offset caretColumn() const { return columnIn(displayRow(), caret); }

    // Where offset, on row or at its end, is drawn: tabs reach their stop.
    // Hanging blanks make a row as long as the text, so its bytes are walked
    // where they lie, a tab-free piece in one step.
    Offset columnIn(Offset row, Offset offset) const
    {
        Offset column = 0;
        text.storage().forEachPiece(rowStart(row), offset, [&column](const char* first, const char* last) {
            const auto size = static_cast<std::size_t>(last - first);
            if (std::memchr(first, '\t', size) == nullptr) {
                column += static_cast<Offset>(size);
                return;
            }
            for (const char* at = first; at != last; ++at)
                column = wraprule::columnAfter(*at, column);
        });
        return column;
    }

    // The offset drawn at column of row: the boundary nearest to it, or with
    // inCell the character whose cells hold it; shown at the row's end when
    // it falls on a soft break.
    std::pair<Offset, bool> atColumn(Offset row, Offset column, bool inCell = false) const
    {
        const Offset start = rowStart(row);
        const Offset end = contentEnd(row);
        column = std::max<Offset>(column, 0);
        // The character drawn over column is among the first column + 1.
        Offset at = start;
        Offset drawn = 0;
        std::optional<Offset> found;
        text.storage().forEachPiece(start, std::min(end, start + column + 1), [&](const char* first, const char* last) {
            for (const char* byte = first; byte != last && !found; ++byte, ++at) {
                const Offset next = wraprule::columnAfter(*byte, drawn);
                if (column < next && (inCell || column - drawn <= next - column))
                    found = at;
                else if (column < next && at + 1 < end)
                    found = at + 1;
                drawn = next;
            }
        });
        if (found)
            return {*found, false};
        const bool soft = row + 1 < rowCount() && !rowEndsWithHardBreak(row);
        return {end, soft};
    }

    // --- Caret and selection ---

    void setSelection(Offset newAnchor, Offset newCaret, bool shownAtRowEnd = false)
    {
        anchor = newAnchor;
        caret = newCaret;
        caretShownAtRowEnd = shownAtRowEnd;
        history.endRun();
        checkInvariant();
    }

    void moveTo(Offset offset, bool extend, bool shownAtRowEnd = false)
    {
        setSelection(extend ? anchor : offset, offset, shownAtRowEnd);
        goalColumn = -1;
    }

    Offset selStart() const { return std::min(anchor, caret); }
    Offset selEnd() const { return std::max(anchor, caret); }

    void notify() const
    {
        if (changeHandler)
            changeHandler();
    }

    // --- Changes ---

    // Widens the stretch changed since it was last taken by a change of
    // [from, from + removed) of the text as it is into inserted bytes.
    void noteChange(Offset from, Offset removed, Offset inserted)
    {
        if (removed == 0 && inserted == 0)
            return;
        if (!changed) {
            changed = TextChange{from, removed, inserted};
            return;
        }
        // Both in the coordinates of the text between the two changes.
        const Offset start = std::min(changed->from, from);
        const Offset end = std::max(changed->from + changed->inserted, from + removed);
        const Offset grownBefore = changed->inserted - changed->removed;
        changed = TextChange{start, end - start - grownBefore, end - start + inserted - removed};
    }

    // Puts the caret after the bytes that end at end.
    Offset placeAfter(Offset end)
    {
        anchor = caret = snapForward(end);
        caretShownAtRowEnd = false;
        goalColumn = -1;
        checkInvariant();
        return caret;
    }

    // Replaces [position, position + removeLength) and puts the caret after the
    // new bytes; returns the caret. Leaves everything as it was when it throws.
    Offset replace(Offset position, Offset removeLength, std::string_view insert,
                   WrappedText::KeptRows* taken = nullptr, TakenBytes* removed = nullptr)
    {
        text.replace(position, removeLength, insert, taken, removed);
        noteChange(position, removeLength, static_cast<Offset>(insert.size()));
        return placeAfter(position + static_cast<Offset>(insert.size()));
    }

    // Refused like a text over capacity when memory runs out; the old text stays.
    template <typename Take>
    bool setText(Take take, Offset newLength)
    {
        if (newLength > capacity)
            return false;
        const Offset oldLength = length();
        const Offset freed = oldLength + history.bytesHeld();
        try {
            take();
        } catch (const std::bad_alloc&) {
            return false;
        }
        noteChange(0, oldLength, length());
        history.forget();
        if (freed >= largeFree)
            giveBackFreedMemory();
        moveTo(0, false);
        notify();
        return true;
    }

    // How much of bytes fits when it replaces the selection; never half a CR LF.
    std::string_view fitting(std::string_view bytes) const
    {
        bytes = upToNul(bytes);
        const Offset room = std::max<Offset>(0, capacity - (length() - (selEnd() - selStart())));
        if (static_cast<Offset>(bytes.size()) <= room)
            return bytes;
        auto take = static_cast<std::size_t>(room);
        if (take > 0 && bytes[take - 1] == '\r' && bytes[take] == '\n')
            --take;
        return bytes.substr(0, take);
    }

    static std::string_view upToNul(std::string_view text)
    {
        return text.substr(0, std::min(text.find('\0'), text.size()));
    }

    // Running out of memory while the text changes leaves the text as it was.
    template <typename Change>
    static void changeWithinMemory(Change change)
    {
        try {
            change();
        } catch (const std::bad_alloc&) {
            throw EInvalidOperation("Nicht genügend Arbeitsspeicher");
        }
    }

    void checkInvariant() const
    {
#ifndef NDEBUG
        assert(anchor >= 0 && anchor <= length() && !isInsidePair(anchor));
        assert(caret >= 0 && caret <= length() && !isInsidePair(caret));
        assert(capacity >= 0 && capacity <= defaultCapacity);
        assert(goalColumn >= -1);
#endif
    }

    // Freeing this much is worth a walk over the allocator's free memory.
    static constexpr Offset largeFree = Offset{1} << 20;

    WrappedText text;
    Offset anchor = 0;
    Offset caret = 0;
    bool caretShownAtRowEnd = false;
    Offset goalColumn = -1;  // the column row moves aim at; -1 until the first of them
    Offset capacity = defaultCapacity;
    bool redraw = true;
    std::function<void()> changeHandler;
    UndoHistory history;
    std::optional<TextChange> changed;
};

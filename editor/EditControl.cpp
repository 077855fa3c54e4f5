#include "EditControl.h"

#include "Exceptions.h"
#include "WrapRule.h"
#include "WrappedText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Offset = EditControl::Offset;

// Running out of memory while the text changes leaves the text as it was.
template <typename Change>
void changeWithinMemory(Change change)
{
    try {
        change();
    } catch (const std::bad_alloc&) {
        throw EInvalidOperation("Nicht genügend Arbeitsspeicher");
    }
}

std::string_view upToNul(std::string_view text)
{
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

// One undoable change: removedLength bytes at position became insertedLength
// others. A step keeps only the bytes that are not in the text: the removed
// ones while it can be undone, the inserted ones while it can be redone, so a
// large paste is held once, by the text.
struct UndoStep {
    enum class Kind { Typing, Backspace, DeleteForward, Other };

    Kind kind = Kind::Other;
    Offset position = 0;
    Offset removedLength = 0;
    Offset insertedLength = 0;
    std::string missing;
    Offset anchorBefore = 0;
    Offset caretBefore = 0;
};

}  // namespace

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

    bool rowEndsWithHardBreak(Offset row) const
    {
        return row + 1 < rowCount() && isHardBreakAt(rowEnd(row) - 2);
    }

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

    Offset displayRow() const
    {
        return caretShownAtRowEnd && isSoftBreak(caret) ? rowOf(caret) - 1 : rowOf(caret);
    }

    // --- Caret and selection ---

    void setSelection(Offset newAnchor, Offset newCaret, bool shownAtRowEnd = false)
    {
        anchor = newAnchor;
        caret = newCaret;
        caretShownAtRowEnd = shownAtRowEnd;
        typingRunOpen = false;
    }

    Offset selStart() const { return std::min(anchor, caret); }
    Offset selEnd() const { return std::max(anchor, caret); }

    void notify() const
    {
        if (changeHandler)
            changeHandler();
    }

    // --- Editing ---

    // Replaces [position, position + removeLength) and puts the caret after the
    // new bytes. Leaves everything as it was when it throws.
    void replace(Offset position, Offset removeLength, std::string_view insert)
    {
        text.replace(position, removeLength, insert);
        const Offset after = snapForward(position + static_cast<Offset>(insert.size()));
        anchor = caret = after;
        caretShownAtRowEnd = false;
        goalColumn = -1;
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

    void forgetHistory()
    {
        undoSteps.clear();
        redoSteps.clear();
        typingRunOpen = false;
    }

    // An undoable replacement of [position, position + removeLength). The undo
    // history is made ready first and taken back if the text cannot change.
    void edit(UndoStep::Kind kind, Offset position, Offset removeLength, std::string_view insert)
    {
        if (removeLength == 0 && insert.empty())
            return;
        const Offset anchorBefore = anchor;
        const Offset caretBefore = caret;
        std::string removed = text.copy(position, position + removeLength);
        const std::optional<RunExtent> runBefore = mergeIntoRun(kind, position, removed, insert);
        if (!runBefore)
            makeRoomFor(undoSteps);
        try {
            replace(position, removeLength, insert);
        } catch (...) {
            if (runBefore)
                restoreRun(*runBefore);
            throw;
        }
        if (!runBefore)
            undoSteps.push_back(UndoStep{kind, position, removeLength, static_cast<Offset>(insert.size()), std::move(removed),
                                         anchorBefore, caretBefore});
        redoSteps.clear();
        // A caret pushed out of a new CR LF pair no longer follows the run.
        const bool caretSnapped = caret != position + static_cast<Offset>(insert.size());
        typingRunOpen = kind != UndoStep::Kind::Other && !caretSnapped;
        notify();
    }

    // So that the next push_back cannot throw.
    static void makeRoomFor(std::vector<UndoStep>& steps)
    {
        if (steps.size() == steps.capacity())
            steps.reserve(std::max<std::size_t>(16, steps.capacity() * 2));
    }

    struct RunExtent {
        Offset position;
        Offset removedLength;
        Offset insertedLength;
    };

    // Extends the open run by this edit; returns the run's extent before, or
    // nothing when the edit starts a step of its own.
    std::optional<RunExtent> mergeIntoRun(UndoStep::Kind kind, Offset position, const std::string& removed,
                                          std::string_view insert)
    {
        if (!typingRunOpen || undoSteps.empty() || undoSteps.back().kind != kind || anchor != caret)
            return std::nullopt;
        UndoStep& last = undoSteps.back();
        const RunExtent before{last.position, last.removedLength, last.insertedLength};
        const auto removedLength = static_cast<Offset>(removed.size());
        switch (kind) {
        case UndoStep::Kind::Typing:
            if (caret != last.position + last.insertedLength || !removed.empty())
                return std::nullopt;
            last.insertedLength += static_cast<Offset>(insert.size());
            return before;
        case UndoStep::Kind::Backspace:
            if (position + removedLength != last.position || last.insertedLength != 0)
                return std::nullopt;
            last.missing.insert(0, removed);
            last.removedLength += removedLength;
            last.position = position;
            return before;
        case UndoStep::Kind::DeleteForward:
            if (position != last.position || last.insertedLength != 0)
                return std::nullopt;
            last.missing += removed;
            last.removedLength += removedLength;
            return before;
        case UndoStep::Kind::Other:
            return std::nullopt;
        }
        return std::nullopt;
    }

    void restoreRun(const RunExtent& before)
    {
        UndoStep& last = undoSteps.back();
        const auto removedLength = static_cast<std::size_t>(before.removedLength);
        if (last.kind == UndoStep::Kind::Backspace)
            last.missing.erase(0, last.missing.size() - removedLength);
        last.missing.resize(removedLength);
        last.removedLength = before.removedLength;
        last.insertedLength = before.insertedLength;
        last.position = before.position;
    }

    void insertOverSelection(UndoStep::Kind kind, std::string_view bytes)
    {
        edit(kind, selStart(), selEnd() - selStart(), fitting(bytes));
    }

    // The length of the character before / at offset: a CR LF pair is one.
    Offset unitBefore(Offset offset) const { return offset >= 2 && isHardBreakAt(offset - 2) ? 2 : 1; }
    Offset unitAt(Offset offset) const { return isHardBreakAt(offset) ? 2 : 1; }

    // --- Moves ---

    bool isWordByte(Offset offset) const
    {
        return !wraprule::isBlank(text.at(offset)) && !isHardBreakAt(offset) && !isInsidePair(offset);
    }

    Offset wordRight(Offset from) const
    {
        if (from >= length())
            return length();
        if (isHardBreakAt(from))
            return from + 2;
        Offset to = from;
        while (to < length() && isWordByte(to))
            ++to;
        while (to < length() && wraprule::isBlank(text.at(to)))
            ++to;
        return to;
    }

    Offset wordLeft(Offset from) const
    {
        if (from <= 0)
            return 0;
        if (from >= 2 && isHardBreakAt(from - 2))
            return from - 2;
        Offset to = from;
        while (to > 0 && wraprule::isBlank(text.at(to - 1)))
            --to;
        while (to > 0 && isWordByte(to - 1))
            --to;
        return to;
    }

    // Caret at the goal column of row, shown at the row's end when it falls on a soft break.
    std::pair<Offset, bool> atColumn(Offset row, Offset column) const
    {
        const Offset start = rowStart(row);
        const Offset end = contentEnd(row);
        if (column < end - start)
            return {start + std::max<Offset>(column, 0), false};
        const bool soft = row + 1 < rowCount() && !rowEndsWithHardBreak(row);
        return {end, soft};
    }

    void moveToRow(Offset row, bool extend)
    {
        if (goalColumn < 0)
            goalColumn = caretColumn();
        const Offset goal = goalColumn;
        const auto [offset, shownAtRowEnd] = atColumn(std::clamp<Offset>(row, 0, rowCount() - 1), goal);
        setSelection(extend ? anchor : offset, offset, shownAtRowEnd);
        goalColumn = goal;
    }

    Offset caretColumn() const { return caret - rowStart(displayRow()); }

    void moveTo(Offset offset, bool extend, bool shownAtRowEnd = false)
    {
        setSelection(extend ? anchor : offset, offset, shownAtRowEnd);
        goalColumn = -1;
    }

    void move(Move how, bool extend, Offset pageRows)
    {
        const bool collapse = !extend && anchor != caret;
        switch (how) {
        case Move::CharLeft:
            moveTo(collapse ? selStart() : std::max<Offset>(0, caret - unitBefore(caret)), extend);
            break;
        case Move::CharRight:
            moveTo(collapse ? selEnd() : std::min(length(), caret + unitAt(caret)), extend);
            break;
        case Move::WordLeft:
            moveTo(wordLeft(caret), extend);
            break;
        case Move::WordRight:
            moveTo(wordRight(caret), extend);
            break;
        case Move::RowUp:
            moveToRow(displayRow() - 1, extend);
            break;
        case Move::RowDown:
            moveToRow(displayRow() + 1, extend);
            break;
        case Move::PageUp:
            moveToRow(displayRow() - std::max<Offset>(1, pageRows), extend);
            break;
        case Move::PageDown:
            moveToRow(displayRow() + std::max<Offset>(1, pageRows), extend);
            break;
        case Move::RowHome:
            moveTo(rowStart(displayRow()), extend);
            break;
        case Move::RowEnd: {
            const Offset row = displayRow();
            moveTo(contentEnd(row), extend, row + 1 < rowCount() && !rowEndsWithHardBreak(row));
            break;
        }
        case Move::TextHome:
            moveTo(0, extend);
            break;
        case Move::TextEnd:
            moveTo(length(), extend);
            break;
        }
        notify();
    }

    // Refused like a text over capacity when memory runs out; the old text stays.
    template <typename Take>
    bool setText(Take take, Offset length)
    {
        if (length > capacity)
            return false;
        try {
            take();
        } catch (const std::bad_alloc&) {
            return false;
        }
        forgetHistory();
        moveTo(0, false);
        notify();
        return true;
    }

    // --- Undo ---

    void undo()
    {
        if (undoSteps.empty())
            return;
        makeRoomFor(redoSteps);
        UndoStep& step = undoSteps.back();
        std::string inserted = text.copy(step.position, step.position + step.insertedLength);
        text.replace(step.position, step.insertedLength, step.missing);
        step.missing = std::move(inserted);
        setSelection(step.anchorBefore, step.caretBefore);
        goalColumn = -1;
        redoSteps.push_back(std::move(step));
        undoSteps.pop_back();
        notify();
    }

    void redo()
    {
        if (redoSteps.empty())
            return;
        makeRoomFor(undoSteps);
        UndoStep& step = redoSteps.back();
        std::string removed = text.copy(step.position, step.position + step.removedLength);
        replace(step.position, step.removedLength, step.missing);
        step.missing = std::move(removed);
        typingRunOpen = false;
        undoSteps.push_back(std::move(step));
        redoSteps.pop_back();
        notify();
    }

    WrappedText text;
    Offset anchor = 0;
    Offset caret = 0;
    bool caretShownAtRowEnd = false;
    Offset goalColumn = -1;
    Offset capacity = defaultCapacity;
    bool redraw = true;
    std::function<void()> changeHandler;
    std::vector<UndoStep> undoSteps;
    std::vector<UndoStep> redoSteps;
    bool typingRunOpen = false;
};

EditControl::EditControl(int wrapWidth, Offset blockBytes)
    : impl(std::make_unique<Impl>(wrapWidth, blockBytes))
{
}

EditControl::~EditControl() = default;

void EditControl::clear()
{
    setText(std::string_view());
}

std::string EditControl::text() const
{
    return impl->text.copy(0, impl->length());
}

std::vector<std::string_view> EditControl::textPieces() const
{
    std::vector<std::string_view> pieces;
    impl->text.storage().forEachPiece(0, impl->length(), [&pieces](const char* first, const char* last) {
        pieces.emplace_back(first, static_cast<std::size_t>(last - first));
    });
    return pieces;
}

EditControl::Offset EditControl::textLength() const
{
    return impl->length();
}

bool EditControl::setText(std::string_view text)
{
    text = upToNul(text);
    return impl->setText([&] { impl->text.assign(text); }, static_cast<Offset>(text.size()));
}

bool EditControl::setText(GrowingText&& text)
{
    return impl->setText([&] { impl->text.take(std::move(text)); }, text.size());
}

bool EditControl::textEquals(const Bytes& text) const
{
    return impl->text.storage() == text;
}

EditControl::Offset EditControl::selStart() const
{
    return impl->selStart();
}

EditControl::Offset EditControl::selEnd() const
{
    return impl->selEnd();
}

EditControl::Offset EditControl::lineFromChar(Offset offset) const
{
    return impl->rowOf(offset);
}

EditControl::Offset EditControl::lineIndex(Offset line) const
{
    return line >= 0 && line < impl->rowCount() ? impl->rowStart(line) : -1;
}

EditControl::Offset EditControl::lineCount() const
{
    return impl->rowCount();
}

EditControl::Offset EditControl::lineLength(Offset offset) const
{
    const Offset row = impl->rowOf(offset);
    return impl->contentEnd(row) - impl->rowStart(row);
}

void EditControl::select(Offset start, Offset end)
{
    const Offset length = impl->length();
    if (end < 0 || end > length)
        end = length;
    if (start < 0) {
        start = impl->caret;  // a negative start drops the selection, as the platform control does
        end = impl->caret;
    }
    start = impl->snapBack(std::min(start, length));
    end = impl->snapBack(end);
    impl->setSelection(start, end);
    impl->goalColumn = -1;
    impl->notify();
}

void EditControl::replaceSel(std::string_view text)
{
    changeWithinMemory([&] {
        impl->replace(impl->selStart(), impl->selEnd() - impl->selStart(), impl->fitting(text));
        impl->forgetHistory();
        impl->notify();
    });
}

void EditControl::setRedraw(bool on)
{
    impl->redraw = on;
    if (on)
        impl->notify();
}

bool EditControl::redrawEnabled() const
{
    return impl->redraw;
}

EditControl::Offset EditControl::capacity() const
{
    return impl->capacity;
}

void EditControl::setCapacity(Offset capacity)
{
    impl->capacity = std::clamp<Offset>(capacity, 0, defaultCapacity);
}

int EditControl::wrapWidth() const
{
    return impl->text.width();
}

EditControl::Offset EditControl::caret() const
{
    return impl->caret;
}

EditControl::Offset EditControl::anchor() const
{
    return impl->anchor;
}

bool EditControl::hasSelection() const
{
    return impl->anchor != impl->caret;
}

std::string EditControl::selectedText() const
{
    return impl->text.copy(impl->selStart(), impl->selEnd());
}

std::string_view EditControl::rowText(Offset row) const
{
    if (row < 0 || row >= impl->rowCount())
        return {};
    return impl->text.view(impl->rowStart(row), impl->contentEnd(row));
}

bool EditControl::rowEndsWithHardBreak(Offset row) const
{
    return row >= 0 && impl->rowEndsWithHardBreak(row);
}

EditControl::Offset EditControl::caretDisplayRow() const
{
    return impl->displayRow();
}

EditControl::Offset EditControl::caretDisplayColumn() const
{
    return impl->caretColumn();
}

EditControl::Offset EditControl::offsetFromRowColumn(Offset row, Offset column) const
{
    row = std::clamp<Offset>(row, 0, impl->rowCount() - 1);
    return impl->atColumn(row, column).first;
}

void EditControl::placeCaret(Offset row, Offset column, bool extend)
{
    row = std::clamp<Offset>(row, 0, impl->rowCount() - 1);
    const auto [offset, shownAtRowEnd] = impl->atColumn(row, column);
    impl->moveTo(offset, extend, shownAtRowEnd);
    impl->notify();
}

void EditControl::typeText(std::string_view bytes)
{
    changeWithinMemory([&] { impl->insertOverSelection(UndoStep::Kind::Typing, bytes); });
}

void EditControl::paste(std::string_view bytes)
{
    changeWithinMemory([&] { impl->insertOverSelection(UndoStep::Kind::Other, bytes); });
}

void EditControl::backspace()
{
    if (hasSelection())
        return deleteSelection();
    const Offset caret = impl->caret;
    if (caret > 0) {
        const Offset unit = impl->unitBefore(caret);
        changeWithinMemory([&] { impl->edit(UndoStep::Kind::Backspace, caret - unit, unit, {}); });
    }
}

void EditControl::deleteForward()
{
    if (hasSelection())
        return deleteSelection();
    const Offset caret = impl->caret;
    if (caret < impl->length())
        changeWithinMemory([&] { impl->edit(UndoStep::Kind::DeleteForward, caret, impl->unitAt(caret), {}); });
}

void EditControl::deleteSelection()
{
    changeWithinMemory([&] { impl->edit(UndoStep::Kind::Other, selStart(), selEnd() - selStart(), {}); });
}

void EditControl::moveCaret(Move move, bool extend, Offset pageRows)
{
    impl->move(move, extend, pageRows);
}

void EditControl::selectWordAt(Offset offset)
{
    const Offset length = impl->length();
    offset = impl->snapBack(std::clamp<Offset>(offset, 0, length));
    auto spanAround = [&](Offset at, auto belongs) {
        Offset start = at;
        Offset end = at;
        while (start > 0 && belongs(start - 1))
            --start;
        while (end < length && belongs(end))
            ++end;
        impl->moveTo(start, false);
        impl->moveTo(end, true);
    };
    auto isWord = [&](Offset at) { return impl->isWordByte(at); };
    auto isBlank = [&](Offset at) { return wraprule::isBlank(impl->text.at(at)); };
    if (offset < length && isWord(offset))
        spanAround(offset, isWord);
    else if (offset > 0 && isWord(offset - 1))
        spanAround(offset - 1, isWord);
    else if (offset < length && isBlank(offset))
        spanAround(offset, isBlank);
    else
        impl->moveTo(offset, false);
    impl->notify();
}

void EditControl::selectAll()
{
    impl->moveTo(0, false);
    impl->moveTo(impl->length(), true);
    impl->notify();
}

void EditControl::setChangeHandler(std::function<void()> handler)
{
    impl->changeHandler = std::move(handler);
}

bool EditControl::canUndo() const
{
    return !impl->undoSteps.empty();
}

bool EditControl::canRedo() const
{
    return !impl->redoSteps.empty();
}

void EditControl::undo()
{
    changeWithinMemory([&] { impl->undo(); });
}

void EditControl::redo()
{
    changeWithinMemory([&] { impl->redo(); });
}

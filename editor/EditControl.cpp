/*
 * Forwards the public calls to one Impl, which holds the text, caret, selection, undo history and
 * pending change. Offsets and rows from callers are bounded either here or in Impl before they
 * index the text. Replacing text notes the changed stretch, empties the undo history and runs the
 * change handler last, so the handler sees the finished state.
 */
#include "EditControl.h"

#include "EditControlImpl.h"

#include <algorithm>
#include <utility>
#include <vector>

EditControl::EditControl(int wrapWidth, Offset blockBytes)
    : impl(std::make_unique<Impl>(wrapWidth, blockBytes))
{
}

// Defined here because unique_ptr can only delete Impl where that class is complete.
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
    // Cut before the size is taken, so the capacity check counts only the bytes that are kept.
    text = Impl::upToNul(text);
    return impl->setText([&] { impl->text.assign(text); }, static_cast<Offset>(text.size()));
}

bool EditControl::setText(GrowingText&& text)
{
    // The move happens inside the callback, which Impl runs only once the size has passed the
    // capacity check; a text refused for its size stays with the caller.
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
    // With "ab" CR LF "cd", offset 1 lies on row 0, which spans 0 to 4 with its content ending at
    // 2, so the result is 2.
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
    // In "ab" CR LF "cd", select(3, 100) first cuts the end to 6, then moves the start from 3,
    // between CR and LF, back to 2.
    start = impl->snapBack(std::min(start, length));
    end = impl->snapBack(end);
    impl->setSelection(start, end);
    impl->goalColumn = -1;
    impl->notify();
}

void EditControl::replaceSel(std::string_view text)
{
    Impl::changeWithinMemory([&] {
        // Text that does not fit is cut without an error: with capacity 10, length 8 and 3 bytes
        // selected, 5 bytes fit, or 4 if the cut would split a CR LF.
        impl->replace(impl->selStart(), impl->selEnd() - impl->selStart(), impl->fitting(text));
        impl->history.forget();
        impl->notify();
    });
}

void EditControl::setRedraw(bool on)
{
    // Impl::notify() does not look at this flag, so the change handler keeps running while drawing
    // is off.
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
    // A text already longer than the new capacity stays whole; the limit is checked only when text
    // is set or inserted.
    impl->capacity = std::clamp<Offset>(capacity, 0, defaultCapacity);
    impl->checkInvariant();
}

int EditControl::wrapWidth() const
{
    return impl->text.width();
}

std::optional<EditControl::TextChange> EditControl::takeTextChange()
{
    // The exchange empties the stored change, which merely moving out of the optional would not
    // do.
    return std::exchange(impl->changed, std::nullopt);
}

bool EditControl::textChanged() const
{
    return impl->changed.has_value();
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

EditControl::Offset EditControl::offsetFromRowColumn(Offset row, Offset column, bool inCell) const
{
    // There is at least one row, so the upper bound never drops below 0.
    row = std::clamp<Offset>(row, 0, impl->rowCount() - 1);
    return impl->atColumn(row, column, inCell).first;
}

EditControl::Offset EditControl::columnOf(Offset row, Offset offset) const
{
    row = std::clamp<Offset>(row, 0, impl->rowCount() - 1);
    // Bounding offset to the row keeps the walk from its start valid. For a row "a", tab, "b",
    // offset 2 gives column 8 and offset 3 gives 9.
    return impl->columnIn(row, std::clamp(offset, impl->rowStart(row), impl->rowEnd(row)));
}

void EditControl::setChangeHandler(std::function<void()> handler)
{
    impl->changeHandler = std::move(handler);
}

bool EditControl::canUndo() const
{
    return impl->history.canUndo();
}

bool EditControl::canRedo() const
{
    return impl->history.canRedo();
}

void EditControl::checkInvariants() const
{
#ifndef NDEBUG
    impl->checkInvariant();
    impl->text.checkAll();
    impl->history.checkAll();
#endif
}

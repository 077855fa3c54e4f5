/*
 * Exposes the text area to Qt's accessibility framework as an editable text. It keeps no text,
 * caret or selection of its own: each query is answered from the edit control or the widget at the
 * moment of the call, so nothing here has to be kept in step. Text queries by boundary type go
 * through pieceAt, which turns an offset into a half-open range and relies on byteAt for
 * characters and on the control's rows for lines and paragraphs. Selection changes go straight to
 * the control, while edits go through the widget's replaceText.
 */
#include "MemoAccessible.h"

#include "Memo.h"
#include "MemoText.h"

#include <QScrollBar>

#include <algorithm>

using Offset = EditControl::Offset;

MemoAccessible::MemoAccessible(TMemo* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{
}

QAccessibleInterface* MemoAccessible::create(const QString& className, QObject* object)
{
    // Qt offers a factory objects of other classes too. The null below tells it to look elsewhere.
    if (className == QLatin1String("TMemo"))
        if (auto* memo = qobject_cast<TMemo*>(object))
            return new MemoAccessible(memo);
    return nullptr;
}

TMemo* MemoAccessible::memo() const
{
    // The cast holds because the constructor accepts nothing but a TMemo.
    return static_cast<TMemo*>(widget());
}

QAccessible::State MemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !memo()->readOnly();
    state.readOnly = memo()->readOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString MemoAccessible::text(QAccessible::Text kind) const
{
    // The value is the whole text; other kinds, such as the name, keep the widget's defaults.
    if (kind == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(kind);
}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The result travels as void*, so each cast must first pick the exact base class the caller
    // will assume; a plain this could point at the wrong subobject.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// --- Selection and caret: the control has one selection ---

void MemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    const EditControl& control = memo()->control();
    // An index other than 0, or no selection, gives the empty range 0 to 0.
    const bool exists = selectionIndex == 0 && control.hasSelection();
    *startOffset = exists ? static_cast<int>(control.selStart()) : 0;
    *endOffset = exists ? static_cast<int>(control.selEnd()) : 0;
}

int MemoAccessible::selectionCount() const
{
    return memo()->control().hasSelection() ? 1 : 0;
}

void MemoAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MemoAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret, which leaves the text itself untouched.
    if (selectionIndex == 0)
        setCursorPosition(cursorPosition());
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0 && startOffset >= 0 && endOffset >= 0)
        memo()->control().select(startOffset, endOffset);
}

int MemoAccessible::cursorPosition() const
{
    return static_cast<int>(memo()->control().caret());
}

void MemoAccessible::setCursorPosition(int position)
{
    if (position >= 0)
        memo()->control().select(position, position);
}

// --- Text ---

int MemoAccessible::characterCount() const
{
    return static_cast<int>(memo()->control().textLength());
}

QString MemoAccessible::text(int startOffset, int endOffset) const
{
    return memotext::toUnicode(memotext::textBetween(memo()->control(), startOffset, endOffset));
}

char MemoAccessible::byteAt(int offset) const
{
    const EditControl& control = memo()->control();
    // Row text leaves out the line break, so a column at or past its end stands for the break.
    // With "abc" starting at offset 10, offset 13 gives CR and 14 gives LF.
    const Offset row = control.lineFromChar(offset);
    const std::string_view text = control.rowText(row);
    const Offset column = offset - control.lineIndex(row);
    if (column < static_cast<Offset>(text.size()))
        return text[static_cast<std::size_t>(column)];
    return column == static_cast<Offset>(text.size()) ? '\r' : '\n';
}

bool MemoAccessible::blankAt(int offset) const
{
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // count as blanks. CR and LF do count as blanks, so no word runs across a hard break.
    return static_cast<unsigned char>(byteAt(offset)) <= ' ';
}

// Words are what a double click selects: runs of characters between blanks.
bool MemoAccessible::wordStartsAt(int offset) const
{
    // Offset 0 is tested first so that the byte before the text is never asked for.
    return !blankAt(offset) && (offset == 0 || blankAt(offset - 1));
}

// Words reach to the next word's start, lines are displayed rows including a
// hard break, paragraphs end with a hard break, CR LF is one character.
bool MemoAccessible::pieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const
{
    const EditControl& control = memo()->control();
    const int length = characterCount();
    // An offset of -1 means the end of the text.
    if (offset == -1)
        offset = length;
    // The end of the text still belongs to a word, row and paragraph, but has no character. The
    // outputs are written only on success; textAtOffset relies on this to leave them at -1.
    if (length == 0 || offset < 0 || offset > length || (offset == length && boundaryType == QAccessible::CharBoundary))
        return false;
    const auto rowEnd = [&](Offset row) {
        // The next row's start lies after any hard break, so the break is included. A negative
        // index means there is no next row, and the text's end is used.
        const Offset next = control.lineIndex(row + 1);
        return static_cast<int>(next < 0 ? length : next);
    };

    switch (boundaryType) {
    case QAccessible::CharBoundary:
        *startOffset = offset;
        *endOffset = offset + 1;
        // Both halves of a break yield the same range: in "ab", CR, LF, "cd", offsets 2 and 3 both
        // give 2 to 4.
        if (byteAt(offset) == '\r' && offset + 1 < length && byteAt(offset + 1) == '\n')
            *endOffset = offset + 2;
        else if (byteAt(offset) == '\n' && offset > 0 && byteAt(offset - 1) == '\r')
            *startOffset = offset - 1;
        return true;
    case QAccessible::WordBoundary: {
        // At the end of the text the search starts from the last character. In "one two", offset 3
        // goes back to 0 and on to 4, so the blank belongs to "one". Blanks before the first word
        // form a piece of their own.
        int start = std::min(offset, length - 1);
        while (start > 0 && !wordStartsAt(start))
            --start;
        int end = std::min(std::max(offset, start) + 1, length);
        while (end < length && !wordStartsAt(end))
            ++end;
        *startOffset = start;
        *endOffset = end;
        return true;
    }
    case QAccessible::LineBoundary: {
        const Offset row = control.lineFromChar(offset);
        *startOffset = static_cast<int>(control.lineIndex(row));
        *endOffset = rowEnd(row);
        return true;
    }
    case QAccessible::ParagraphBoundary: {
        // Rows joined only by wrapping are one paragraph. If rows 0 and 1 wrap and row 2 ends with
        // a hard break, an offset in row 1 gives rows 0 to 2.
        Offset first = control.lineFromChar(offset);
        while (first > 0 && !control.rowEndsWithHardBreak(first - 1))
            --first;
        Offset last = control.lineFromChar(offset);
        while (last + 1 < control.lineCount() && !control.rowEndsWithHardBreak(last))
            ++last;
        *startOffset = static_cast<int>(control.lineIndex(first));
        *endOffset = rowEnd(last);
        return true;
    }
    case QAccessible::NoBoundary:
        *startOffset = 0;
        *endOffset = length;
        return true;
    default: return false;
    }
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const
{
    // pieceAt has no rule for sentences, so Qt's default implementation handles them.
    if (boundaryType == QAccessible::SentenceBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = -1;
    if (!pieceAt(offset, boundaryType, startOffset, endOffset))
        return {};
    return text(*startOffset, *endOffset);
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    if (boundaryType == QAccessible::SentenceBoundary)
        return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = -1;
    int start = 0;
    int end = 0;
    // The offset just before this piece lies in the previous one. Local variables keep the
    // caller's offsets at -1 when there is none.
    if (!pieceAt(offset, boundaryType, &start, &end) || start == 0)
        return {};
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    if (boundaryType == QAccessible::SentenceBoundary)
        return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
    *startOffset = *endOffset = -1;
    int start = 0;
    int end = 0;
    // The end is exclusive, so it is also the first offset of the next piece.
    if (!pieceAt(offset, boundaryType, &start, &end) || end >= characterCount())
        return {};
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

QString MemoAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    // No attributes are reported, and the range spans the whole text as a single run.
    return {};
}

// --- Geometry, in screen coordinates ---

QRect MemoAccessible::characterRect(int offset) const
{
    const EditControl& control = memo()->control();
    // The offset just past the last character is accepted, since the caret can stand there.
    if (offset < 0 || offset > characterCount())
        return {};
    const Offset row = control.lineFromChar(offset);
    const QRect cell = memo()->cellRect(row, offset - control.lineIndex(row));
    return QRect(memo()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inViewport = memo()->viewport()->mapFromGlobal(point);
    // Points outside the viewport, such as on the scroll bar, match no character.
    if (!memo()->viewport()->rect().contains(inViewport))
        return -1;
    // Passing false asks for the cell under the point, not the nearer boundary a caret would use.
    return static_cast<int>(memo()->offsetAt(inViewport, false));
}

void MemoAccessible::scrollToSubstring(int startIndex, int)
{
    const Offset row = memo()->control().lineFromChar(startIndex);
    // Scrolls only when the row is not completely shown. With top row 10 and 5 visible rows, rows
    // 10 to 14 stay put and row 15 sets the bar to 15. Only the start of the substring counts.
    if (row < memo()->topRow() || row >= memo()->topRow() + memo()->visibleRows())
        memo()->verticalScrollBar()->setValue(static_cast<int>(row));
}

// --- Editing, through the text area's own commands ---

void MemoAccessible::deleteText(int startOffset, int endOffset)
{
    memo()->replaceText(startOffset, endOffset, {});
}

void MemoAccessible::insertText(int offset, const QString& text)
{
    // An empty range removes nothing, which makes the replacement a pure insertion.
    memo()->replaceText(offset, offset, text);
}

void MemoAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    memo()->replaceText(startOffset, endOffset, text);
}

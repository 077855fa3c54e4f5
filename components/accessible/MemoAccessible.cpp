#include "MemoAccessible.h"

#include "AccessibilityBus.h"
#include "Memo.h"
#include "MemoText.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

using Offset = EditControl::Offset;

namespace {

// How far a word or sentence is looked for on either side of an offset: a
// text without blanks or full stops must not make one question read it all.
constexpr int searchReach = 4096;

}  // namespace

MemoAccessible::MemoAccessible(TMemo* memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{
}

QAccessibleInterface* MemoAccessible::create(const QString& className, QObject* object)
{
    if (className == QLatin1String("TMemo"))
        if (auto* memo = qobject_cast<TMemo*>(object)) {
            guardAccessibilityBus();
            return new MemoAccessible(memo);
        }
    return nullptr;
}

TMemo* MemoAccessible::memo() const
{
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
    if (kind == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(kind);
}

void* MemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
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
    const Offset from = std::clamp<Offset>(startOffset, 0, characterCount());
    return memotext::toUnicode(
        memotext::textBetween(memo()->control(), from, std::min<Offset>(endOffset, from + textLimit)));
}

char MemoAccessible::byteAt(int offset) const
{
    const EditControl& control = memo()->control();
    const Offset row = control.lineFromChar(offset);
    const std::string_view text = control.rowText(row);
    const Offset column = offset - control.lineIndex(row);
    if (column < static_cast<Offset>(text.size()))
        return text[static_cast<std::size_t>(column)];
    return column == static_cast<Offset>(text.size()) ? '\r' : '\n';
}

bool MemoAccessible::blankAt(int offset) const
{
    return static_cast<unsigned char>(byteAt(offset)) <= ' ';
}

// Words are what a double click selects: runs of characters between blanks.
bool MemoAccessible::wordStartsAt(int offset) const
{
    return !blankAt(offset) && (offset == 0 || blankAt(offset - 1));
}

// Words reach to the next word's start, lines are displayed rows including a
// hard break, paragraphs end with a hard break, CR LF is one character.
bool MemoAccessible::pieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const
{
    const EditControl& control = memo()->control();
    const int length = characterCount();
    if (offset == -1)
        offset = length;
    if (length == 0 || offset < 0 || offset > length || (offset == length && boundaryType == QAccessible::CharBoundary))
        return false;
    const auto rowEnd = [&](Offset row) {
        const Offset next = control.lineIndex(row + 1);
        return static_cast<int>(next < 0 ? length : next);
    };

    switch (boundaryType) {
    case QAccessible::CharBoundary:
        *startOffset = offset;
        *endOffset = offset + 1;
        if (byteAt(offset) == '\r' && offset + 1 < length && byteAt(offset + 1) == '\n')
            *endOffset = offset + 2;
        else if (byteAt(offset) == '\n' && offset > 0 && byteAt(offset - 1) == '\r')
            *startOffset = offset - 1;
        return true;
    case QAccessible::WordBoundary: {
        int start = std::min(offset, length - 1);
        const int startLimit = std::max(0, start - searchReach);
        while (start > startLimit && !wordStartsAt(start))
            --start;
        int end = std::min(std::max(offset, start) + 1, length);
        const int endLimit = end + std::min(searchReach, length - end);
        while (end < endLimit && !wordStartsAt(end))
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
    case QAccessible::SentenceBoundary: return sentenceAt(std::min(offset, length - 1), startOffset, endOffset);
    case QAccessible::NoBoundary:
        *startOffset = 0;
        *endOffset = length;
        return true;
    default: return false;
    }
}

// Sentences as Qt's own text widgets find them, looked for in the text around
// the offset only; a hard break always ends one. Blank lines belong to the
// sentence before them (to the first one at the start): a reader speaking
// sentence by sentence gets no empty one.
bool MemoAccessible::sentenceAt(int offset, int* startOffset, int* endOffset) const
{
    const int length = characterCount();
    const auto isBreak = [this](int at) { return byteAt(at) == '\r' || byteAt(at) == '\n'; };
    int start = 0;
    int end = 0;
    finderSentenceAt(offset, &start, &end);
    const auto onlyBreaks = [&](int from, int to) {
        for (int at = from; at < to; ++at)
            if (!isBreak(at))
                return false;
        return true;
    };
    const int startLimit = std::max(0, start - searchReach);
    int ignored = 0;
    while (start > startLimit && onlyBreaks(start, end)) {
        finderSentenceAt(start - 1, &start, &ignored);
    }
    if (start <= searchReach && onlyBreaks(0, start))
        start = 0;
    const int endLimit = end + std::min(searchReach, length - end);
    while (end < endLimit && isBreak(end))
        ++end;
    // Nothing but breaks from the start: they go with the first sentence.
    if (end < length && onlyBreaks(start, end)) {
        finderSentenceAt(end, &ignored, &end);
        const int limit = end + std::min(searchReach, length - end);
        while (end < limit && isBreak(end))
            ++end;
    }
    *startOffset = start;
    *endOffset = end;
    return true;
}

void MemoAccessible::finderSentenceAt(int offset, int* startOffset, int* endOffset) const
{
    const int length = characterCount();
    const auto pairSplitAt = [this, length](int at) {
        return at > 0 && at < length && byteAt(at) == '\n' && byteAt(at - 1) == '\r';
    };
    int from = std::max(0, offset - searchReach);
    if (pairSplitAt(from))
        --from;
    int to = offset + std::min(searchReach, length - offset);
    if (pairSplitAt(to))
        ++to;
    const QString around = text(from, to);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, around);
    finder.setPosition(offset - from);
    qsizetype start = finder.isAtBoundary() ? offset - from : finder.toPreviousBoundary();
    finder.setPosition(offset - from);
    qsizetype end = finder.toNextBoundary();
    *startOffset = from + static_cast<int>(std::max<qsizetype>(start, 0));
    *endOffset = from + static_cast<int>(end < 0 ? around.size() : end);
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const
{
    *startOffset = *endOffset = -1;
    if (!pieceAt(offset, boundaryType, startOffset, endOffset))
        return {};
    return text(*startOffset, *endOffset);
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    *startOffset = *endOffset = -1;
    int start = 0;
    int end = 0;
    if (!pieceAt(offset, boundaryType, &start, &end) || start == 0)
        return {};
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    *startOffset = *endOffset = -1;
    int start = 0;
    int end = 0;
    if (!pieceAt(offset, boundaryType, &start, &end) || end >= characterCount())
        return {};
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

QString MemoAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

// --- Geometry, in screen coordinates ---

QRect MemoAccessible::characterRect(int offset) const
{
    const EditControl& control = memo()->control();
    if (offset < 0 || offset > characterCount())
        return {};
    const Offset row = control.lineFromChar(offset);
    const QRect cell = memo()->characterCells(row, offset);
    return QRect(memo()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

// The union of characterRect over [startOffset, endOffset], as Qt's bridge
// would build it offset by offset, but row by row and clamped to the text.
// Between the first and last rowReach rows of a longer range, every row is
// taken to be as wide as the widest one looked at.
QRect MemoAccessible::rangeRect(int startOffset, int endOffset) const
{
    const EditControl& control = memo()->control();
    const Offset length = control.textLength();
    const Offset start = std::clamp<Offset>(startOffset, 0, length);
    const Offset end = std::clamp<Offset>(endOffset, 0, length);
    if (endOffset < 0 || startOffset > length || end < start)
        return {};
    static constexpr Offset rowReach = 256;
    const Offset firstRow = control.lineFromChar(start);
    const Offset lastRow = control.lineFromChar(end);
    QRect cells;
    Offset widest = 0;
    const auto addRow = [&](Offset row) {
        const Offset rowStart = control.lineIndex(row);
        const Offset next = control.lineIndex(row + 1);
        const Offset rowLast = next < 0 ? length : next - 1;
        const Offset last = std::min(end, rowLast);
        widest = std::max(widest, control.columnOf(row, last));
        cells |= memo()->characterCells(row, std::max(start, rowStart)) | memo()->characterCells(row, last);
    };
    for (Offset row = firstRow; row <= lastRow && row < firstRow + rowReach; ++row)
        addRow(row);
    for (Offset row = std::max(firstRow + rowReach, lastRow - rowReach + 1); row <= lastRow; ++row)
        addRow(row);
    if (lastRow - firstRow + 1 > 2 * rowReach)
        cells |= memo()->cellRect(firstRow + rowReach, 0) | memo()->cellRect(lastRow - rowReach, widest);
    return QRect(memo()->viewport()->mapToGlobal(cells.topLeft()), cells.size());
}

namespace {

// Whether a cell [from, from + size) counts as inside [lower, lower + extent).
bool within(int from, int size, int lower, int extent, int clip)
{
    const int to = from + size;
    const int upper = lower + extent;
    if (to <= lower || from >= upper)
        return false;
    if (from < lower && (clip & MemoAccessible::ClipLower))
        return false;
    return !(to > upper && (clip & MemoAccessible::ClipUpper));
}

}  // namespace

// Only the rows on screen are looked at: nothing else is shown anywhere.
QList<std::pair<int, int>> MemoAccessible::boundedRanges(const QRect& area, int xClip, int yClip) const
{
    const EditControl& control = memo()->control();
    const Offset length = control.textLength();
    QList<std::pair<int, int>> ranges;
    const Offset lastRow = std::min<Offset>(memo()->topRow() + memo()->visibleRows(), control.lineCount() - 1);
    for (Offset row = memo()->topRow(); row <= lastRow; ++row) {
        const Offset rowStart = control.lineIndex(row);
        const Offset next = control.lineIndex(row + 1);
        const Offset rowEnd = next < 0 ? length : next;
        int runStart = -1;
        for (Offset offset = rowStart; offset <= rowEnd; ++offset) {
            const QRect cell = offset < rowEnd ? characterRect(static_cast<int>(offset)) : QRect();
            const bool inside = !cell.isNull() && within(cell.x(), cell.width(), area.x(), area.width(), xClip)
                                && within(cell.y(), cell.height(), area.y(), area.height(), yClip);
            if (inside && runStart < 0)
                runStart = static_cast<int>(offset);
            if (!inside && runStart >= 0) {
                ranges.append({runStart, static_cast<int>(offset)});
                runStart = -1;
            }
        }
    }
    return ranges;
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inViewport = memo()->viewport()->mapFromGlobal(point);
    if (!memo()->viewport()->rect().contains(inViewport))
        return -1;
    return static_cast<int>(memo()->offsetAt(inViewport, false));
}

void MemoAccessible::scrollToSubstring(int startIndex, int)
{
    const Offset row = memo()->control().lineFromChar(startIndex);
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
    replaceText(offset, offset, text);
}

// Text ends at its first NUL, and what cannot fit into the control is not
// converted at all: Qt's bridge pads an insertion to the length the caller
// names, which may be 2^31 characters.
void MemoAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    const EditControl& control = memo()->control();
    const Offset length = control.textLength();
    // The range as the text area selects it: an end outside the text is its end.
    const Offset end = endOffset < 0 || endOffset > length ? length : endOffset;
    const Offset replaced = std::abs(end - std::clamp<Offset>(startOffset, 0, length));
    const Offset room = std::max<Offset>(control.capacity() - length + replaced, 0);
    // A byte can take two UTF-16 units (a surrogate pair), and one more shows
    // whether a CR at the end of the room has its LF.
    const qsizetype enterable = static_cast<qsizetype>(std::min<Offset>(2 * (room + 2), text.size()));
    const qsizetype nul = QStringView(text).first(enterable).indexOf(QChar(u'\0'));
    memo()->replaceText(startOffset, endOffset, text.first(nul < 0 ? enterable : nul));
}

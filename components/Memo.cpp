/*
 * Shows the text of an EditControl as a scrolling grid of equal cells and turns keys, mouse, input
 * method, clipboard and menu into selections and edits on it. After a change the control calls
 * controlChanged, which brings the scroll range, the caret and the painting up to date. Changes
 * made through repaintRowsOf or editLocally repaint the rows they touched where that is enough,
 * other changes the whole viewport. The scroll bar's value is the top row, and painting and hit
 * testing both count from it with the same margin, cell width and line height.
 */
#include "Memo.h"

#include "MemoAccessible.h"
#include "MemoKeyAction.h"
#include "MemoKeyState.h"
#include "LineBreaks.h"
#include "MemoText.h"
#include "Windows1252.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

using Offset = EditControl::Offset;

constexpr int wheelRowsPerNotch = 3;
// Milliseconds between two steps of the selection while the pointer is held above or below the
// viewport.
constexpr int autoScrollInterval = 50;

std::string pastedText(const QString& text)
{
    // Clipboard, primary selection, input method and replaceText all come through here and so get
    // the same conversion and line ends; typed keys use fromUnicode alone.
    return normalizePastedText(memotext::fromUnicode(text));
}

int clampToInt(Offset value)
{
    // A value outside int's range stops at the nearest end instead of wrapping round to the other
    // sign.
    return static_cast<int>(std::clamp<Offset>(value, INT_MIN, INT_MAX));
}

// Rounds towards minus infinity, so a point above the viewport lies in the row above.
int floorDivide(int value, int divisor)
{
    // C++ division rounds towards zero: -1 / 17 is 0 with a remainder, which becomes -1 here. -17
    // / 17 has no remainder and stays -1.
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // A static's initializer runs once, so the first memo installs the factory for the whole
    // process.
    static const bool accessible = (QAccessible::installFactory(&MemoAccessible::create), true);
    Q_UNUSED(accessible)
    createControls();
    wireEvents();
}

TMemo::~TMemo()
{
    // The handler holds this; without it the control cannot call into a memo that is being taken
    // apart.
    editControl.setChangeHandler({});
}

EditControl& TMemo::control() { return editControl; }
const EditControl& TMemo::control() const { return editControl; }

void TMemo::createControls()
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);

    setFont(QFont(QStringLiteral("Courier New"), 10));
    // Called outright, since setFont sends no FontChange when the font is already the same, and
    // the scroll range below needs the line height.
    applyFont();

    // The flash time covers one on and one off phase, so the caret toggles at half of it: 1000 ms
    // gives a tick every 500 ms.
    caretTimer.setInterval(std::max(QApplication::cursorFlashTime() / 2, 1));
    scrollTimer.setInterval(autoScrollInterval);
    verticalScrollBar()->setSingleStep(1);
    updateScrollRange();
}

void TMemo::wireEvents()
{
    editControl.setChangeHandler([this] { controlChanged(); });
    connect(&caretTimer, &QTimer::timeout, this, &TMemo::toggleCaret);
    connect(&scrollTimer, &QTimer::timeout, this, &TMemo::autoScroll);
}

// The cell grid is fixed at 8 pixels whatever the font's advance; full
// hinting keeps the glyphs of a fixed-pitch font inside their cells.
void TMemo::applyFont()
{
    cellFont = font();
    cellFont.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(cellFont);
    // At least 1, because the geometry code divides by it.
    lineHeight = std::max(metrics.height(), 1);
    cellAscent = metrics.ascent();
    cellRawFont = QRawFont::fromFont(cellFont);
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t codePoint = static_cast<char16_t>(windows1252::toCodePoint(static_cast<unsigned char>(byte)));
        const QList<quint32> indexes = cellRawFont.glyphIndexesForString(QString(QChar(codePoint)));
        // Index 0 marks a byte the font has no glyph for; paintCells draws those by another way.
        // The table spares a lookup per character when painting.
        cellGlyphs[static_cast<std::size_t>(byte)] = indexes.size() == 1 ? indexes.front() : 0;
    }
    // Another line height means another number of visible rows, and with it another end of the
    // scroll range.
    updateScrollRange();
    viewport()->update();
}

// --- Settings ---

TMemo::TScrollStyle TMemo::ScrollBars() const { return scrollBars; }

void TMemo::setScrollBars(TScrollStyle style)
{
    scrollBars = style;
    const bool vertical = style == ssVertical || style == ssBoth;
    // Just the vertical bar follows the style; the horizontal one stays off as set in
    // createControls.
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool TMemo::WordWrap() const { return wordWrap; }
void TMemo::setWordWrap(bool wrap) { wordWrap = wrap; }
TMemo::TAlignment TMemo::Alignment() const { return alignment; }
void TMemo::setAlignment(TAlignment value) { alignment = value; }
bool TMemo::WantReturns() const { return wantReturns; }
void TMemo::setWantReturns(bool want) { wantReturns = want; }
bool TMemo::WantTabs() const { return wantTabs; }
void TMemo::setWantTabs(bool want) { wantTabs = want; }
bool TMemo::HideSelection() const { return hideSelection; }

void TMemo::setHideSelection(bool hide)
{
    hideSelection = hide;
    viewport()->update();
}

int TMemo::MaxLength() const { return maxLength; }

void TMemo::setMaxLength(int length)
{
    // 0 stands for the control's default capacity, and a negative length is taken as 0.
    maxLength = std::max(length, 0);
    editControl.setCapacity(maxLength == 0 ? EditControl::defaultCapacity : maxLength);
}

bool TMemo::ReadOnly() const { return readOnly; }
void TMemo::setReadOnly(bool value) { readOnly = value; }

// --- Geometry ---

int TMemo::rowHeight() const { return lineHeight; }
int TMemo::topRow() const { return verticalScrollBar()->value(); }
// Counts whole rows: 230 pixels at 17 a row give 13, and the strip of 9 pixels left over does not
// count. At least 1, so paging and scrolling have a step even in a tiny viewport.
int TMemo::visibleRows() const { return std::max(viewport()->height() / lineHeight, 1); }

QRect TMemo::cellRect(Offset row, Offset column) const
{
    // In viewport coordinates: a row above the top one gets a negative y.
    return QRect(leftMargin + clampToInt(column) * cellWidth, clampToInt(row - topRow()) * lineHeight, cellWidth, lineHeight);
}

Offset TMemo::offsetAt(QPoint position, bool nearestBoundary) const
{
    // Points above or below the text are taken to its first or last row.
    const Offset row = std::clamp<Offset>(topRow() + floorDivide(position.y(), lineHeight), 0, editControl.lineCount() - 1);
    // Half a cell more turns "the cell under the pointer" into "the nearest gap between cells".
    // With cells of 8 pixels, a point 5 pixels past the margin gives column 0 without it and (5 +
    // 4) / 8 = 1 with it.
    const int x = position.x() - leftMargin + (nearestBoundary ? cellWidth / 2 : 0);
    const Offset column = std::max(floorDivide(x, cellWidth), 0);
    return editControl.offsetFromRowColumn(row, column);
}

// --- Reacting to the core ---

// Drawing off holds back every repaint; the core calls again when it is back on.
void TMemo::controlChanged()
{
    // Told before the test for drawing, so the primary selection hears of changes made while
    // drawing is off too.
    primarySelection.controlChanged(announcer.editing());
    const bool redraw = editControl.redrawEnabled();
    viewport()->setUpdatesEnabled(redraw);
    if (!redraw)
        return;
    announcer.controlChanged();
    // The range must grow before the caret is brought into view: the scroll bar limits its value
    // to the range, and a caret on a newly added last row would stay out of sight.
    updateScrollRange();
    ensureCaretVisible();
    restartCaretBlink();
    // While the flag is set, repaintRowsOf is waiting for the change to end and picks the rows
    // itself.
    if (!repaintingRowsOnly)
        viewport()->update();
    // Lets the input method move its own window along with the caret.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TMemo::editLocally(const std::function<void()>& edit)
{
    // The range is taken before the edit. Two bytes more on either side leave room for Backspace
    // and Delete, which without a selection change text beside the caret, up to a whole CR LF.
    repaintRowsOf(editControl.selStart() - 2, editControl.selEnd() + 2, [this, &edit] { announcer.localEdit(edit); });
}

// A key echoes in the rows it changed only: painting every row of a full
// screen for each key would cost several times the key itself.
void TMemo::repaintRowsOf(Offset from, Offset to, const std::function<void()>& change)
{
    const ShownRows before = shownRows();
    {
        // Put back on leaving the block, also when the change throws; otherwise later changes
        // would go unpainted.
        const QScopedValueRollback<bool> during(repaintingRowsOnly, true);
        change();
    }
    const ShownRows after = shownRows();
    const Offset delta = after.length - before.length;
    if (!editControl.redrawEnabled())
        return;
    // After a scroll every row shows something else. An empty range promises that the text stays
    // the same, as for a caret move; if its length changed after all, the rows cannot be told
    // apart and everything is repainted.
    if (after.top != before.top || (from == to && delta != 0)) {
        viewport()->update();
        return;
    }
    from = std::max<Offset>(from, 0);
    to = std::min(to, before.length);
    for (std::size_t index = 0; index < after.rows.size(); ++index) {
        const Offset row = after.top + static_cast<Offset>(index);
        const auto [start, end] = after.rows[index];
        // Both lists are read with one index, so the change must not alter the height of the
        // viewport or of a line.
        const auto [oldStart, oldEnd] = before.rows[index];
        const bool markedBefore = row >= before.markedFrom && row <= before.markedTo;
        const bool markedAfter = row >= after.markedFrom && row <= after.markedTo;
        // A row is untouched if it ends before the change with the same bounds, or starts after it
        // with both bounds moved by delta. A letter typed at 100 gives from 98, to 102 and delta
        // 1: a row at 40 to 82 is kept, one that went from 123 to 165 to 124 to 166 is kept too,
        // and one grown from 82 to 123 to 82 to 124 is repainted.
        const bool untouched = (start == oldStart && end == oldEnd && (start < 0 || end <= from))
            || (start >= to + delta && start - delta == oldStart && end - delta == oldEnd);
        // Rows with the caret or selection, before or after, are repainted even with the same
        // bounds, since their highlight or caret may have changed.
        if (markedBefore || markedAfter || !untouched)
            viewport()->update(QRect(0, static_cast<int>(index) * lineHeight, viewport()->width(), lineHeight));
    }
}

// Where the rows on screen begin and end, and the rows the caret and the
// selection mark; rows past the text are -1, -1.
TMemo::ShownRows TMemo::shownRows() const
{
    ShownRows shown;
    shown.top = topRow();
    shown.length = editControl.textLength();
    // One more than the whole rows, for the row cut off at the bottom edge.
    const int count = viewport()->height() / lineHeight + 1;
    shown.rows.reserve(static_cast<std::size_t>(count));
    for (Offset row = shown.top; row < shown.top + count; ++row) {
        const Offset start = editControl.lineIndex(row);
        const Offset next = start < 0 ? -1 : editControl.lineIndex(row + 1);
        // The last row of the text has no next row to end at, so it ends at the text's length.
        shown.rows.emplace_back(start, start < 0 ? -1 : next < 0 ? shown.length : next);
    }
    const Offset caretRow = editControl.caretDisplayRow();
    shown.markedFrom = std::min(caretRow, editControl.lineFromChar(editControl.selStart()));
    shown.markedTo = std::max(caretRow, editControl.lineFromChar(editControl.selEnd()));
    return shown;
}

void TMemo::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    const int rows = visibleRows();
    bar->setPageStep(rows);
    // The last value puts the last row at the bottom: 100 lines with 13 visible give 0 to 87. A
    // text that fits gives 0 to 0.
    bar->setRange(0, std::max(clampToInt(editControl.lineCount()) - rows, 0));
}

void TMemo::ensureCaretVisible()
{
    const int row = clampToInt(editControl.caretDisplayRow());
    const int rows = visibleRows();
    if (row < topRow())
        verticalScrollBar()->setValue(row);
    else if (row >= topRow() + rows)
        verticalScrollBar()->setValue(row - rows + 1);
}

void TMemo::restartCaretBlink()
{
    // Any change shows the caret at once and starts a full phase anew, so it does not vanish while
    // typing.
    caretOn = true;
    if (hasFocus())
        caretTimer.start();
    else
        caretTimer.stop();
}

void TMemo::toggleCaret()
{
    caretOn = !caretOn;
    viewport()->update(cellRect(editControl.caretDisplayRow(), editControl.caretDisplayColumn()));
}

bool TMemo::selectionShown() const
{
    return editControl.hasSelection() && (hasFocus() || !hideSelection);
}

// --- Qt events ---

bool TMemo::event(QEvent* event)
{
    // Keys we act on are ours even if some shortcut claims them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key to this widget as a normal key press
        // instead of triggering the shortcut.
        if (MemoKeyAction::forKey(*key, wantReturns, wantTabs).kind != MemoKeyAction::None) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Tab never leaves the text area: there is no other tab stop to go to.
bool TMemo::focusNextPrevChild(bool)
{
    return false;
}

void TMemo::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyFont();
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void TMemo::scrollContentsBy(int, int)
{
    // The position lives in the scroll bar itself, so drawing again from the new top row is all a
    // scroll takes.
    viewport()->update();
}

void TMemo::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    painter.setFont(cellFont);

    const Offset top = topRow();
    // Draws the rows the exposed area touches: with lines of 17 pixels, an area from y 34 to 50
    // takes in row 2 alone. This is what makes the updates of single rows cheap.
    const Offset first = top + std::max(event->rect().top(), 0) / lineHeight;
    const Offset last = std::min<Offset>(top + event->rect().bottom() / lineHeight, editControl.lineCount() - 1);
    for (Offset row = first; row <= last; ++row)
        paintRow(painter, row, clampToInt(row - top) * lineHeight);

    // Drawn after the rows, so no selection background covers it.
    if (hasFocus() && caretOn) {
        const QRect cell = cellRect(editControl.caretDisplayRow(), editControl.caretDisplayColumn());
        painter.fillRect(QRect(cell.topLeft(), QSize(1, lineHeight)), palette().color(QPalette::Text));
    }
}

void TMemo::paintRow(QPainter& painter, Offset row, int y) const
{
    const std::string_view text = editControl.rowText(row);
    const Offset length = static_cast<Offset>(text.size());
    Offset selectedFrom = 0;
    Offset selectedTo = 0;
    if (selectionShown()) {
        const Offset start = editControl.lineIndex(row);
        // Cuts the selection down to this row: for a row of 40 characters starting at 42, a
        // selection from 50 to 100 becomes columns 8 to 40. A row outside the selection gets two
        // equal bounds.
        selectedFrom = std::clamp<Offset>(editControl.selStart() - start, 0, length);
        selectedTo = std::clamp<Offset>(editControl.selEnd() - start, 0, length);
    }
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    if (selectedFrom < selectedTo) {
        const int x = leftMargin + clampToInt(selectedFrom) * cellWidth;
        painter.fillRect(QRect(x, y, clampToInt(selectedTo - selectedFrom) * cellWidth, lineHeight),
                         palette().color(group, QPalette::Highlight));
    }

    const int baseline = y + cellAscent;
    const QColor normal = palette().color(group, QPalette::Text);
    // Before, inside and after the selection. Without one both bounds are 0, so the first two
    // pieces are empty and the last is the whole row.
    paintCells(painter, text.substr(0, static_cast<std::size_t>(selectedFrom)), 0, baseline, normal);
    paintCells(painter, text.substr(static_cast<std::size_t>(selectedFrom), static_cast<std::size_t>(selectedTo - selectedFrom)),
               selectedFrom, baseline, palette().color(group, QPalette::HighlightedText));
    paintCells(painter, text.substr(static_cast<std::size_t>(selectedTo)), selectedTo, baseline, normal);
}

// One glyph run for a piece of a row in one colour, every glyph placed on its
// cell rather than at the font's advance. A character the font lacks is drawn
// on its own, so Qt's font fallback still finds it a glyph.
void TMemo::paintCells(QPainter& painter, std::string_view cells, Offset firstColumn, int baseline, const QColor& colour) const
{
    if (cells.empty())
        return;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(cells.size()));
    positions.reserve(static_cast<qsizetype>(cells.size()));
    painter.setPen(colour);
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const auto byte = static_cast<unsigned char>(cells[index]);
        const int x = leftMargin + clampToInt(firstColumn + static_cast<Offset>(index)) * cellWidth;
        const char32_t codePoint = windows1252::toCodePoint(byte);
        if (codePoint < 0x20)
            continue;   // a tab or control character shows as an empty cell
        if (cellGlyphs[byte] != 0) {
            glyphs.push_back(cellGlyphs[byte]);
            // The height is 0 because the positions are relative to the baseline point that
            // drawGlyphRun gets below.
            positions.push_back(QPointF(x, 0));
        } else {
            painter.drawText(QPointF(x, baseline), QString(QChar(static_cast<char16_t>(codePoint))));
        }
    }
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(cellRawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, baseline), run);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const MemoKeyAction action = MemoKeyAction::forKey(*event, wantReturns, wantTabs);
    if (action.kind == MemoKeyAction::None) {
        // An ignored key goes on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    // Tested after the accept, so an editing key in a read-only memo does nothing here and does
    // not reach the parent either.
    if (readOnly && action.edits())
        return;

    switch (action.kind) {
    case MemoKeyAction::Undo: undo(); break;
    case MemoKeyAction::Redo: redo(); break;
    case MemoKeyAction::SelectAll: selectAll(); break;
    case MemoKeyAction::Cut: cut(); break;
    case MemoKeyAction::Copy: copy(); break;
    case MemoKeyAction::Paste: paste(); break;
    case MemoKeyAction::Move:
        // Both ends the same tell repaintRowsOf that no text changes: just the rows marked before
        // or after the move are drawn again.
        repaintRowsOf(editControl.caret(), editControl.caret(), [this, action] { moveCaret(action.move, action.extend); });
        break;
    case MemoKeyAction::Backspace: editLocally([this] { editing.backspace(); }); break;
    case MemoKeyAction::Delete: editLocally([this] { editing.deleteForward(); }); break;
    case MemoKeyAction::NewLine: editLocally([this] { editing.typeText("\r\n"); }); break;
    case MemoKeyAction::Tab: editLocally([this] { editing.typeText("\t"); }); break;
    case MemoKeyAction::Type:
        editLocally([this, event] { editing.typeText(memotext::fromUnicode(event->text())); });
        break;
    case MemoKeyAction::ContextMenu: openContextMenuAtCaret(); break;
    // Accepted above and without effect, so the key goes no further.
    case MemoKeyAction::Swallow:
    case MemoKeyAction::None:
        break;
    }
}

// A page move scrolls the view by the same rows, so the caret keeps its place on screen.
void TMemo::moveCaret(TextEditing::Move move, bool extend)
{
    const bool paging = move == TextEditing::Move::PageUp || move == TextEditing::Move::PageDown;
    const int rowBefore = clampToInt(editControl.caretDisplayRow());
    // Noted before the move, because the move reaches controlChanged, whose ensureCaretVisible may
    // already scroll.
    const int topBefore = topRow();
    editing.moveCaret(move, extend, visibleRows());
    if (paging && editControl.redrawEnabled()) {
        // A caret that goes from row 25 to 38 takes a top row of 20 to 33.
        verticalScrollBar()->setValue(topBefore + clampToInt(editControl.caretDisplayRow()) - rowBefore);
        // If the caret had been scrolled out of view, for instance by the wheel, the same shift
        // would leave it there.
        ensureCaretVisible();
    }
}

// The form hears of a release before anything else happens with it; a held
// key reports once, at its real release.
void TMemo::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat() || isKeyStillDown(*event)) {
        event->ignore();
        return;
    }
    emit keyReleased(event->key(), event->modifiers());
    QAbstractScrollArea::keyReleaseEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
    // Text still being composed is not taken in, just what the input method commits.
    if (readOnly || event->commitString().isEmpty())
        return;
    editLocally([this, event] { editing.typeText(pastedText(event->commitString())); });
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly;
    case Qt::ImCursorRectangle: {
        const QRect cell = cellRect(editControl.caretDisplayRow(), editControl.caretDisplayColumn());
        // The cell is in viewport coordinates, but Qt expects those of the memo, which has a frame
        // around the viewport.
        return QRect(cell.topLeft(), QSize(1, lineHeight)).translated(viewport()->pos());
    }
    case Qt::ImFont:
        return cellFont;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine | Qt::ImhNoPredictiveText);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // The middle button pastes and then leaves by the test below, without starting a drag or
    // taking the focus.
    if (event->button() == Qt::MiddleButton)
        pastePrimarySelection(event->position().toPoint());
    if (event->button() != Qt::LeftButton)
        return;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // Marks a press that its release may report as a click; a double click takes the mark away
    // again.
    singlePress = true;
    dragging = true;
    dragPosition = event->position().toPoint();
    const Offset offset = offsetAt(dragPosition, true);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // The anchor comes first and the moving end second. With Shift the old anchor stays, so the
    // selection is extended to the pointer.
    editControl.select(extend ? editControl.anchor() : offset, offset);
}

// Qt delivers the second press of a double click as a press and then this.
void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    singlePress = false;
    // Ends the drag the second press has started, so a small move of the mouse does not replace
    // the selected word.
    dragging = false;
    editing.selectWordAt(offsetAt(event->position().toPoint(), false));
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!dragging || !(event->buttons() & Qt::LeftButton))
        return;
    dragPosition = event->position().toPoint();
    dragTo(dragPosition);
    const bool outside = dragPosition.y() < 0 || dragPosition.y() >= viewport()->height();
    // Starting a running timer would begin its interval anew, and steady mouse moves would then
    // hold back the scrolling.
    if (outside && !scrollTimer.isActive())
        scrollTimer.start();
    else if (!outside)
        scrollTimer.stop();
}

// Beyond the top or bottom edge the selection grows by one row at a time.
void TMemo::dragTo(QPoint position)
{
    // Limits the pointer to the row above the top or the one below the last whole row: 13 rows of
    // 17 pixels give y from -1 to 221. Selecting there makes ensureCaretVisible scroll by a row,
    // however far away the pointer is.
    const int y = std::clamp(position.y(), -1, visibleRows() * lineHeight);
    const Offset offset = offsetAt(QPoint(position.x(), y), true);
    editControl.select(editControl.anchor(), offset);
}

void TMemo::autoScroll()
{
    if (!dragging) {
        scrollTimer.stop();
        return;
    }
    // A mouse held still sends no moves, so the timer repeats the last position.
    dragTo(dragPosition);
}

// X11's middle click: the primary selection goes in at the pointer, as Ctrl+V
// would paste it. It counts as a click, so the caret's position is shown.
void TMemo::pastePrimarySelection(QPoint position)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (readOnly || !clipboard->supportsSelection())
        return;
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.isEmpty())
        return;
    const Offset offset = offsetAt(position, true);
    // Collapses any selection first, so the text is inserted at the pointer. The clipboard is read
    // before this, since primarySelection is told of the change.
    editControl.select(offset, offset);
    editLocally([this, &text] { editing.paste(pastedText(text)); });
    emit clicked();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    dragging = false;
    scrollTimer.stop();
    // Let go outside the viewport, or after a double click, it is no click.
    const bool click = singlePress && viewport()->rect().contains(event->position().toPoint());
    singlePress = false;
    if (click)
        emit clicked();
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Fine wheels send parts of a notch, which is 120 units: three events of 40 add up to one
    // notch and 3 rows. What is left over is kept for the next event; turning up is positive and
    // lowers the top row.
    wheelRemainder += event->angleDelta().y();
    const int notches = wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        verticalScrollBar()->setValue(topRow() - notches * wheelRowsPerNotch);
}

void TMemo::openContextMenuAtCaret()
{
    const QPoint below = cellRect(editControl.caretDisplayRow(), editControl.caretDisplayColumn()).bottomLeft();
    // Shares the mouse's handler, so the menu opens in one place in the code.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, below, viewport()->mapToGlobal(below));
    contextMenuEvent(&event);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (!hasFocus())
        setFocus(Qt::PopupFocusReason);
    QPoint where = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect cell = cellRect(editControl.caretDisplayRow(), editControl.caretDisplayColumn());
        where = viewport()->mapToGlobal(cell.bottomLeft());
    }
    // The parent would keep each menu until the memo goes; the unique_ptr deletes it as soon as it
    // has closed.
    const std::unique_ptr<QMenu> menu(createContextMenu(this));
    menu->exec(where);
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
    // The colours of text and selection depend on the focus, and a selection may be hidden without
    // it, so the rows are all drawn again.
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    caretTimer.stop();
    caretOn = false;
    // Without the focus a drag is over; otherwise the timer could go on extending the selection.
    dragging = false;
    scrollTimer.stop();
    viewport()->update();
}

// --- Commands ---

void TMemo::undo()
{
    // An undo is not bound to the current selection, around which editLocally looks for changed
    // rows, so it takes the full repaint.
    if (!readOnly && editControl.canUndo())
        announcer.edit([this] { editing.undo(); });
}

void TMemo::redo()
{
    if (!readOnly && editControl.canRedo())
        announcer.edit([this] { editing.redo(); });
}

void TMemo::copy()
{
    // Other programs on this desktop expect LF; pasting back turns it into CR LF.
    if (editControl.hasSelection())
        QGuiApplication::clipboard()->setText(memotext::toClipboard(editControl.selectedText()));
}

void TMemo::cut()
{
    if (readOnly || !editControl.hasSelection())
        return;
    copy();
    editLocally([this] { editing.deleteSelection(); });
}

void TMemo::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (readOnly || text.isEmpty())
        return;
    editLocally([this, &text] { editing.paste(pastedText(text)); });
}

void TMemo::deleteSelection()
{
    if (!readOnly)
        editLocally([this] { editing.deleteSelection(); });
}

void TMemo::selectAll()
{
    editing.selectAll();
}

void TMemo::replaceText(Offset start, Offset end, const QString& text)
{
    if (readOnly)
        return;
    // The range becomes the selection: the edit below then works on it, and editLocally measures
    // the rows from it.
    editControl.select(start, end);
    if (text.isEmpty())
        deleteSelection();
    else
        editLocally([this, &text] { editing.paste(pastedText(text)); });
}

QMenu* TMemo::createContextMenu(QWidget* parent)
{
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // The clipboard may have no data object at all, so the pointer is tested first.
    const bool clipboardHasText = clipboard && clipboard->hasText();
    const bool selection = editControl.hasSelection();
    const bool allSelected = editControl.selStart() == 0 && editControl.selEnd() == editControl.textLength();

    auto* menu = new QMenu(parent);
    const auto add = [this, menu](const char* caption, bool enabled, void (TMemo::*command)()) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        // Fixed when the menu is built; the commands test the conditions that matter to them again
        // when they run.
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    add("&Rückgängig", !readOnly && editControl.canUndo(), &TMemo::undo);
    menu->addSeparator();
    add("Aus&schneiden", !readOnly && selection, &TMemo::cut);
    add("&Kopieren", selection, &TMemo::copy);
    add("E&infügen", !readOnly && clipboardHasText, &TMemo::paste);
    add("&Löschen", !readOnly && selection, &TMemo::deleteSelection);
    menu->addSeparator();
    // Off for an empty text and for one already selected from end to end, where it would change
    // nothing.
    add("Alles &markieren", editControl.textLength() > 0 && !allSelected, &TMemo::selectAll);
    return menu;
}

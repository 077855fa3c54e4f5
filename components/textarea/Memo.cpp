/*
 * Shows and edits multi-line text on a grid of fixed-width cells, inside a scroll area whose bar
 * counts rows. The text, selection and row breaks live in m_editControl. Keys, mouse, input method
 * and clipboard reach it through m_editing or select(), and it answers through the change handler,
 * controlChanged(), which updates scroll range, caret and viewport before paintEvent() reads the
 * rows back. Edits at the caret go through editLocally(), which narrows the repaint to the
 * affected rows by comparing snapshots. Offsets count bytes of the text, while columns count
 * cells, so a tab can span several.
 */
#include "Memo.h"

#include "Accessibility.h"
#include "LineBreaks.h"
#include "MemoAccessible.h"
#include "MemoKeyAction.h"
#include "MemoKeyState.h"
#include "MemoText.h"
#include "TextOffer.h"
#include "Windows1252.h"
#include "WrapRule.h"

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
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

using Offset = EditControl::Offset;

constexpr int wheelRowsPerNotch = 3;
constexpr int autoScrollInterval = 50;

// Converts first and normalises second, because normalizePastedText() works on the converted
// bytes. Input-method commits and replaceText() come this way; the clipboard uses
// memotext::toPastedBytes() instead.
std::string pastedText(const QString& text)
{
    return normalizePastedText(memotext::fromUnicode(text));
}

// A value outside int's range becomes INT_MIN or INT_MAX instead of wrapping to an unrelated row
// or column.
int clampToInt(Offset value)
{
    return static_cast<int>(std::clamp<Offset>(value, INT_MIN, INT_MAX));
}

// Rounds towards minus infinity, so a point above the viewport lies in the row above.
int floorDivide(int value, int divisor)
{
    // C++ division truncates towards zero, so -1 / 16 gives 0 with remainder -1 and needs the
    // correction to -1. An exact -16 / 16 is already -1 and stays.
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // The static's initialiser runs once per process, so the accessibility factory is installed a
    // single time however many memos are made.
    static const bool accessible = (QAccessible::installFactory(&MemoAccessible::create), true);
    Q_UNUSED(accessible)
    createControls();
    // Comes after createControls(), so the change handler cannot run before the widget is set up.
    wireEvents();
}

TMemo::~TMemo()
{
    // The handler captures this. Clearing it first keeps a late notification from reaching
    // controlChanged() while the members are being destroyed.
    m_editControl.setChangeHandler({});
}

EditControl& TMemo::control()
{
    return m_editControl;
}
const EditControl& TMemo::control() const
{
    return m_editControl;
}

void TMemo::createControls()
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);

    setFont(QFont(QStringLiteral("Courier New"), 10));
    applyFont();

    // cursorFlashTime() covers a whole on-and-off cycle and a timeout flips the caret once, so the
    // interval is half of it: 1000 ms gives 500 ms.
    m_caretTimer.setInterval(std::max(QApplication::cursorFlashTime() / 2, 1));
    m_scrollTimer.setInterval(autoScrollInterval);
    verticalScrollBar()->setSingleStep(1);
    updateScrollRange();
}

void TMemo::wireEvents()
{
    m_editControl.setChangeHandler([this] { controlChanged(); });
    connect(&m_caretTimer, &QTimer::timeout, this, &TMemo::toggleCaret);
    connect(&m_scrollTimer, &QTimer::timeout, this, &TMemo::autoScroll);
}

// The cell grid is fixed at 8 pixels whatever the font's advance; full
// hinting keeps the glyphs of a fixed-pitch font inside their cells.
void TMemo::applyFont()
{
    // A copy, so that the hinting is changed for the cells without altering the widget's own font,
    // which would send another FontChange back here.
    m_cellFont = font();
    m_cellFont.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(m_cellFont);
    // At least 1, because row positions and visible rows are computed by dividing by this height.
    m_lineHeight = std::max(metrics.height(), 1);
    m_cellAscent = metrics.ascent();
    m_cellRawFont = QRawFont::fromFont(m_cellFont);
    // Looks up the glyph of all 256 byte values once, so painting needs no text shaping. Index 0
    // means the font has no single glyph for the byte; paintCells() takes it as the sign to use
    // drawText().
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t codePoint = static_cast<char16_t>(windows1252::toCodePoint(static_cast<unsigned char>(byte)));
        const QList<quint32> indexes = m_cellRawFont.glyphIndexesForString(QString(QChar(codePoint)));
        m_cellGlyphs[static_cast<std::size_t>(byte)] = indexes.size() == 1 ? indexes.front() : 0;
    }
    // A new line height changes how many rows fit, and with that the page step and the last scroll
    // position.
    updateScrollRange();
    viewport()->update();
}

// --- Settings ---

TMemo::TScrollStyle TMemo::scrollBars() const
{
    return m_scrollBars;
}

void TMemo::setScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    const bool vertical = style == ssVertical || style == ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool TMemo::wordWrap() const
{
    return m_wordWrap;
}
void TMemo::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
}
TMemo::TAlignment TMemo::alignment() const
{
    return m_alignment;
}
void TMemo::setAlignment(TAlignment value)
{
    m_alignment = value;
}
bool TMemo::wantReturns() const
{
    return m_wantReturns;
}
void TMemo::setWantReturns(bool want)
{
    m_wantReturns = want;
}
bool TMemo::wantTabs() const
{
    return m_wantTabs;
}
void TMemo::setWantTabs(bool want)
{
    m_wantTabs = want;
}
bool TMemo::hideSelection() const
{
    return m_hideSelection;
}

void TMemo::setHideSelection(bool hide)
{
    // Takes effect through selectionShown(), which is read while painting, hence the repaint.
    m_hideSelection = hide;
    viewport()->update();
}

int TMemo::maxLength() const
{
    return m_maxLength;
}

void TMemo::setMaxLength(int length)
{
    // Zero stands for no limit of the caller's own and selects the core's default capacity; a
    // negative length is stored as zero.
    m_maxLength = std::max(length, 0);
    m_editControl.setCapacity(m_maxLength == 0 ? EditControl::defaultCapacity : m_maxLength);
}

bool TMemo::readOnly() const
{
    return m_readOnly;
}
void TMemo::setReadOnly(bool value)
{
    m_readOnly = value;
}

// --- Geometry ---

int TMemo::rowHeight() const
{
    return m_lineHeight;
}
int TMemo::topRow() const
{
    return verticalScrollBar()->value();
}
int TMemo::visibleRows() const
{
    // Counts whole rows: a viewport 100 pixels high with 16-pixel rows gives 6. The minimum of 1
    // keeps page steps and scroll arithmetic usable in a viewport lower than one row.
    return std::max(viewport()->height() / m_lineHeight, 1);
}

QRect TMemo::cellRect(Offset row, Offset column) const
{
    // In viewport coordinates. A row above the top one gets a negative y, and one below the view
    // lies past its height, so callers need not check whether the row is on screen.
    return QRect(leftMargin + clampToInt(column) * cellWidth, clampToInt(row - topRow()) * m_lineHeight, cellWidth,
                 m_lineHeight);
}

Offset TMemo::offsetAt(QPoint position, bool nearestBoundary) const
{
    // Points above or below the text count as its first or last row. The clamp needs lineCount()
    // to be at least 1, or its upper bound would fall below its lower one.
    const Offset row = std::clamp<Offset>(topRow() + floorDivide(position.y(), m_lineHeight), 0,
                                          m_editControl.lineCount() - 1);
    // Adding half a cell turns "the cell under the pointer" into "the nearest gap between cells".
    // With 8-pixel cells, x = 3 gives 7 and column 0, while x = 5 gives 9 and column 1, so a click
    // on the right half puts the caret after the character.
    const int x = position.x() - leftMargin + (nearestBoundary ? cellWidth / 2 : 0);
    const Offset column = std::max(floorDivide(x, cellWidth), 0);
    return m_editControl.offsetFromRowColumn(row, column, !nearestBoundary);
}

QRect TMemo::characterCells(Offset row, Offset offset) const
{
    // Spans from the character's own column to the one before its successor's: a tab at column 3
    // whose stop is column 8 covers cells 3 to 7. The last row has no following line index, so the
    // text length ends it. Where the successor's column is no further on, as may happen at a line
    // break, the maximum still leaves one cell.
    const Offset from = m_editControl.columnOf(row, offset);
    const Offset next = m_editControl.lineIndex(row + 1);
    const bool onRow = offset < (next < 0 ? m_editControl.textLength() : next);
    const Offset to = onRow ? m_editControl.columnOf(row, offset + 1) : from + 1;
    return cellRect(row, from).united(cellRect(row, std::max(from, to - 1)));
}

// --- Reacting to the core ---

// Drawing off holds back every repaint; the core calls again when it is back on.
void TMemo::controlChanged()
{
    // Told before the redraw check, so it also hears of changes made while drawing is off.
    m_primarySelection.controlChanged(m_announcer.editing());
    const bool redraw = m_editControl.redrawEnabled();
    viewport()->setUpdatesEnabled(redraw);
    if (!redraw)
        return;
    m_announcer.controlChanged();
    // The range has to grow before the caret is scrolled into view, because the scroll bar cuts a
    // value beyond its range: a row just added at the end would otherwise stay out of reach.
    updateScrollRange();
    ensureCaretVisible();
    restartCaretBlink();
    // repaintRowsOf() sets this flag while its change runs and picks the rows itself afterwards; a
    // full update here would undo that saving.
    if (!m_repaintingRowsOnly)
        viewport()->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

void TMemo::editLocally(const std::function<void()>& edit)
{
    // The margin of 2 on both sides leaves room for a two-byte CR LF next to the selection. With
    // the caret at 10, removing the break before it touches bytes 8 and 9, and the range starts at
    // 8.
    repaintRowsOf(m_editControl.selStart() - 2, m_editControl.selEnd() + 2,
                  [this, &edit] { m_announcer.localEdit(edit); });
}

// A key echoes in the rows it changed only: painting every row of a full
// screen for each key would cost several times the key itself.
void TMemo::repaintRowsOf(Offset from, Offset to, const std::function<void()>& change)
{
    const ShownRows before = shownRows();
    {
        // Restores the former value on leaving the block, by an exception too, so later changes
        // get their full repaint again.
        const QScopedValueRollback<bool> during(m_repaintingRowsOnly, true);
        change();
    }
    const ShownRows after = shownRows();
    const Offset delta = after.length - before.length;
    if (!m_editControl.redrawEnabled())
        return;
    // After a scroll the old and new rows no longer line up on screen. An empty range is the
    // caller's word that no text changes, so a changed length there leaves no known place to
    // compare around.
    if (after.top != before.top || (from == to && delta != 0)) {
        viewport()->update();
        return;
    }
    // The margins added by editLocally() can reach before the start or past the old end of the
    // text.
    from = std::max<Offset>(from, 0);
    to = std::min(to, before.length);
    // Both snapshots hold equally many rows as long as the change leaves the viewport's height and
    // the line height alone; the index into before.rows relies on that.
    for (std::size_t index = 0; index < after.rows.size(); ++index) {
        const Offset row = after.top + static_cast<Offset>(index);
        const auto [start, end] = after.rows[index];
        const auto [oldStart, oldEnd] = before.rows[index];
        const bool markedBefore = row >= before.markedFrom && row <= before.markedTo;
        const bool markedAfter = row >= after.markedFrom && row <= after.markedTo;
        // A row is untouched if it ends before the edit and kept its bounds, or begins after it
        // and merely shifted by delta. Typing one byte at 40 gives from 38, to 42 and delta 1: a
        // row 0-30 is kept, and so is 60-80 that became 61-81, but 30-60 that became 30-61 is
        // painted. Rows past the text compare as -1 both times.
        const bool untouched = (start == oldStart && end == oldEnd && (start < 0 || end <= from))
                               || (start >= to + delta && start - delta == oldStart && end - delta == oldEnd);
        // Marked rows are painted even with unchanged text, because the caret or highlight has to
        // be drawn there now or erased from where it was.
        if (markedBefore || markedAfter || !untouched)
            viewport()->update(QRect(0, static_cast<int>(index) * m_lineHeight, viewport()->width(), m_lineHeight));
    }
}

// Where the rows on screen begin and end, and the rows the caret and the
// selection mark; rows past the text are -1, -1.
TMemo::ShownRows TMemo::shownRows() const
{
    ShownRows shown;
    shown.top = topRow();
    shown.length = m_editControl.textLength();
    // One more than the whole rows that fit, to take in a row cut off by the bottom edge.
    const int count = viewport()->height() / m_lineHeight + 1;
    shown.rows.reserve(static_cast<std::size_t>(count));
    for (Offset row = shown.top; row < shown.top + count; ++row) {
        const Offset start = m_editControl.lineIndex(row);
        const Offset next = start < 0 ? -1 : m_editControl.lineIndex(row + 1);
        shown.rows.emplace_back(start, start < 0 ? -1 : next < 0 ? shown.length : next);
    }
    const Offset caretRow = m_editControl.caretDisplayRow();
    // The caret's display row is taken in beside the rows of the selection's ends, so the marked
    // range covers wherever the caret is drawn.
    shown.markedFrom = std::min(caretRow, m_editControl.lineFromChar(m_editControl.selStart()));
    shown.markedTo = std::max(caretRow, m_editControl.lineFromChar(m_editControl.selEnd()));
    return shown;
}

void TMemo::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    const int rows = visibleRows();
    bar->setPageStep(rows);
    // The value is the index of the top row: 100 lines with 20 visible give 0 to 80, and text
    // shorter than the view gives 0 to 0.
    bar->setRange(0, std::max(clampToInt(m_editControl.lineCount()) - rows, 0));
}

void TMemo::ensureCaretVisible()
{
    // Scrolls by the least that brings the row in. With 20 rows visible from row 0, a caret on row
    // 25 sets the top to 6, which makes it the bottom row.
    const int row = clampToInt(m_editControl.caretDisplayRow());
    const int rows = visibleRows();
    if (row < topRow())
        verticalScrollBar()->setValue(row);
    else if (row >= topRow() + rows)
        verticalScrollBar()->setValue(row - rows + 1);
}

void TMemo::restartCaretBlink()
{
    // Any change shows the caret at once and starts a full interval anew, so it does not blink out
    // while keys are coming in. Without focus the timer rests.
    m_caretOn = true;
    if (hasFocus())
        m_caretTimer.start();
    else
        m_caretTimer.stop();
}

void TMemo::toggleCaret()
{
    m_caretOn = !m_caretOn;
    // The caret lies inside this one cell, so a blink repaints no more than that.
    viewport()->update(cellRect(m_editControl.caretDisplayRow(), m_editControl.caretDisplayColumn()));
}

bool TMemo::selectionShown() const
{
    return m_editControl.hasSelection() && (hasFocus() || !m_hideSelection);
}

// --- Qt events ---

bool TMemo::event(QEvent* event)
{
    // Keys we act on are ours even if some shortcut claims them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Asks the same question as keyPressEvent(), so the two agree on which keys are ours.
        // Editing keys are claimed in a read-only memo too, where keyPressEvent() accepts them
        // without acting.
        if (MemoKeyAction::forKey(*key, m_wantReturns, m_wantTabs).kind != MemoKeyAction::None) {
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
    // Rows are placed relative to topRow() at paint time, so a scroll simply paints the view
    // again.
    viewport()->update();
}

void TMemo::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    painter.setFont(m_cellFont);

    const Offset top = topRow();
    // Limits the work to rows the exposed rectangle meets, which is what makes the row-wise
    // updates of repaintRowsOf() pay. With 16-pixel rows, a rectangle from y 32 to 47 yields the
    // single row top + 2.
    const Offset first = top + std::max(event->rect().top(), 0) / m_lineHeight;
    const Offset last = std::min<Offset>(top + event->rect().bottom() / m_lineHeight, m_editControl.lineCount() - 1);
    for (Offset row = first; row <= last; ++row)
        paintRow(painter, row, clampToInt(row - top) * m_lineHeight);

    // Drawn after the rows, as their selection background would otherwise cover it.
    if (hasFocus() && m_caretOn) {
        const QRect cell = cellRect(m_editControl.caretDisplayRow(), m_editControl.caretDisplayColumn());
        painter.fillRect(QRect(cell.topLeft(), QSize(1, m_lineHeight)), palette().color(QPalette::Text));
    }
}

void TMemo::paintRow(QPainter& painter, Offset row, int y) const
{
    const std::string_view text = m_editControl.rowText(row);
    const Offset length = static_cast<Offset>(text.size());
    Offset selectedFrom = 0;
    Offset selectedTo = 0;
    if (selectionShown()) {
        const Offset start = m_editControl.lineIndex(row);
        // Cuts the selection down to this row, in bytes from its start. For a 10-byte row starting
        // at 20, a selection of 25 to 60 becomes 5 to 10. One that misses the row collapses to 0,
        // 0 or length, length, and the whole row is then painted in the normal colour.
        selectedFrom = std::clamp<Offset>(m_editControl.selStart() - start, 0, length);
        selectedTo = std::clamp<Offset>(m_editControl.selEnd() - start, 0, length);
    }
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    // Columns, as a tab reaches its stop.
    const Offset columnFrom = wraprule::columnAt(text, static_cast<std::size_t>(selectedFrom));
    const Offset columnTo = wraprule::columnAt(text, static_cast<std::size_t>(selectedTo));
    if (selectedFrom < selectedTo) {
        const int x = leftMargin + clampToInt(columnFrom) * cellWidth;
        painter.fillRect(QRect(x, y, clampToInt(columnTo - columnFrom) * cellWidth, m_lineHeight),
                         palette().color(group, QPalette::Highlight));
    }

    const int baseline = y + m_cellAscent;
    const QColor normal = palette().color(group, QPalette::Text);
    // Three pieces, before, in and after the selection; empty ones return at once. The later two
    // start at columns measured over the whole row, so tabs in front of them still count.
    paintCells(painter, text.substr(0, static_cast<std::size_t>(selectedFrom)), 0, baseline, normal);
    paintCells(painter,
               text.substr(static_cast<std::size_t>(selectedFrom), static_cast<std::size_t>(selectedTo - selectedFrom)),
               columnFrom, baseline, palette().color(group, QPalette::HighlightedText));
    paintCells(painter, text.substr(static_cast<std::size_t>(selectedTo)), columnTo, baseline, normal);
}

// One glyph run for a piece of a row in one colour, every glyph placed on its
// cell rather than at the font's advance. A character the font lacks is drawn
// on its own, so Qt's font fallback still finds it a glyph.
void TMemo::paintCells(QPainter& painter, std::string_view cells, Offset firstColumn, int baseline,
                       const QColor& color) const
{
    if (cells.empty())
        return;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(cells.size()));
    positions.reserve(static_cast<qsizetype>(cells.size()));
    painter.setPen(color);
    Offset column = firstColumn;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const auto byte = static_cast<unsigned char>(cells[index]);
        const int x = leftMargin + clampToInt(column) * cellWidth;
        // Advanced before any character is skipped, so whatever follows a tab lands at its stop.
        // The position x was taken beforehand and belongs to this character.
        column = wraprule::columnAfter(cells[index], column);
        const char32_t codePoint = windows1252::toCodePoint(byte);
        if (codePoint < 0x20)
            continue;   // a tab or control character shows as empty cells
        if (m_cellGlyphs[byte] != 0) {
            glyphs.push_back(m_cellGlyphs[byte]);
            // The y is 0 because the run as a whole is drawn at the baseline below.
            positions.push_back(QPointF(x, 0));
        } else {
            painter.drawText(QPointF(x, baseline), QString(QChar(static_cast<char16_t>(codePoint))));
        }
    }
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_cellRawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, baseline), run);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const MemoKeyAction action = MemoKeyAction::forKey(*event, m_wantReturns, m_wantTabs);
    if (action.kind == MemoKeyAction::None) {
        // Left to the parent widget, which may have a use for the key.
        event->ignore();
        return;
    }
    event->accept();
    if (m_readOnly && action.edits())
        return;

    switch (action.kind) {
    case MemoKeyAction::Undo: undo(); break;
    case MemoKeyAction::Redo: redo(); break;
    case MemoKeyAction::SelectAll: selectAll(); break;
    case MemoKeyAction::Cut: cut(); break;
    case MemoKeyAction::Copy: copy(); break;
    case MemoKeyAction::Paste: paste(); break;
    case MemoKeyAction::Move:
        // An empty range at the caret says that no text changes: without a scroll, just the rows
        // marked before or after the move are painted.
        repaintRowsOf(m_editControl.caret(), m_editControl.caret(),
                      [this, action] { moveCaret(action.move, action.extend); });
        break;
    case MemoKeyAction::Backspace: editLocally([this] { m_editing.backspace(); }); break;
    case MemoKeyAction::Delete: editLocally([this] { m_editing.deleteForward(); }); break;
    case MemoKeyAction::NewLine: editLocally([this] { m_editing.typeText("\r\n"); }); break;
    case MemoKeyAction::Tab: editLocally([this] { m_editing.typeText("\t"); }); break;
    case MemoKeyAction::Type:
        editLocally([this, event] { m_editing.typeText(memotext::fromUnicode(event->text())); });
        break;
    case MemoKeyAction::ContextMenu: openContextMenuAtCaret(); break;
    case MemoKeyAction::Swallow:
    case MemoKeyAction::None: break;
    }
}

// A page move scrolls the view by the same rows, so the caret keeps its place on screen.
void TMemo::moveCaret(TextEditing::Move move, bool extend)
{
    const bool paging = move == TextEditing::Move::PageUp || move == TextEditing::Move::PageDown;
    const int rowBefore = clampToInt(m_editControl.caretDisplayRow());
    // Kept from before the move, since the change handler may already have scrolled the bar to
    // show the caret by the time the page is aligned.
    const int topBefore = topRow();
    m_editing.moveCaret(move, extend, visibleRows());
    if (paging && m_editControl.redrawEnabled()) {
        // Moves the top by as many rows as the caret moved: from caret row 30 and top 25, a move
        // to row 50 gives top 45, and the caret stays 5 rows down. Near the ends of the text the
        // bar cuts the value, so the caret's visibility is checked once more.
        verticalScrollBar()->setValue(topBefore + clampToInt(m_editControl.caretDisplayRow()) - rowBefore);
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
    // An event with nothing but unfinished composition has an empty commit string and changes no
    // text here.
    if (m_readOnly || event->commitString().isEmpty())
        return;
    editLocally([this, event] { m_editing.typeText(pastedText(event->commitString())); });
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return !m_readOnly;
    case Qt::ImCursorRectangle: {
        const QRect cell = cellRect(m_editControl.caretDisplayRow(), m_editControl.caretDisplayColumn());
        // The cell is in viewport coordinates but the query is answered in the widget's, which
        // differ by the viewport's position inside the frame.
        return QRect(cell.topLeft(), QSize(1, m_lineHeight)).translated(viewport()->pos());
    }
    case Qt::ImFont: return m_cellFont;
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine | Qt::ImhNoPredictiveText);
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton)
        pastePrimarySelection(event->position().toPoint());
    if (event->button() != Qt::LeftButton)
        return;
    // Focus comes first: gaining it restarts the caret blink, and the selection set below is then
    // shown as active.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // Stays set until the release, or until a double click clears it; mouseReleaseEvent() emits
    // clicked() on its strength.
    m_singlePress = true;
    m_dragging = true;
    m_dragPosition = event->position().toPoint();
    const Offset offset = offsetAt(m_dragPosition, true);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // With Shift the anchor stays and the selection reaches to the pointer; without it both ends
    // meet there, which drops any selection.
    m_editControl.select(extend ? m_editControl.anchor() : offset, offset);
}

// Qt delivers the second press of a double click as a press and then this.
void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Keeps the second release from emitting another clicked(), and clearing m_dragging keeps a
    // slight pointer movement from replacing the word selection.
    m_singlePress = false;
    m_dragging = false;
    m_editing.selectWordAt(offsetAt(event->position().toPoint(), false));
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPosition = event->position().toPoint();
    dragTo(m_dragPosition);
    // A pointer resting outside sends no more moves, so the timer carries the selection on from
    // the stored position until the pointer returns or the button is released.
    const bool outside = m_dragPosition.y() < 0 || m_dragPosition.y() >= viewport()->height();
    if (outside && !m_scrollTimer.isActive())
        m_scrollTimer.start();
    else if (!outside)
        m_scrollTimer.stop();
}

// Beyond the top or bottom edge the selection grows by one row at a time.
void TMemo::dragTo(QPoint position)
{
    // However far out the pointer is, it counts as just one row beyond the view: y = -300 becomes
    // -1, the row above the top one. Selecting there makes the change handler scroll that row in,
    // so the next call reaches one further.
    const int y = std::clamp(position.y(), -1, visibleRows() * m_lineHeight);
    const Offset offset = offsetAt(QPoint(position.x(), y), true);
    m_editControl.select(m_editControl.anchor(), offset);
}

void TMemo::autoScroll()
{
    if (!m_dragging) {
        m_scrollTimer.stop();
        return;
    }
    dragTo(m_dragPosition);
}

// X11's middle click: the primary selection goes in at the pointer, as Ctrl+V
// would paste it. It counts as a click, so the caret's position is shown.
void TMemo::pastePrimarySelection(QPoint position)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Platforms without a primary selection, such as Windows, stop here.
    if (m_readOnly || !clipboard->supportsSelection())
        return;
    QString text = clipboard->text(QClipboard::Selection);
    if (text.isEmpty())
        return;
    const Offset offset = offsetAt(position, true);
    // Collapses the selection at the pointer first, so the paste inserts there and replaces
    // nothing.
    m_editControl.select(offset, offset);
    editLocally([this, &text] { m_editing.paste(memotext::toPastedBytes(text)); });
    emit clicked();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_scrollTimer.stop();
    // A press dragged out of the viewport and released there is no click.
    const bool click = m_singlePress && viewport()->rect().contains(event->position().toPoint());
    m_singlePress = false;
    if (click)
        emit clicked();
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Fine-grained wheels send fractions of a notch, which are saved up. With 120 units to a
    // notch, three events of 50 add up to 150: one notch, 3 rows, and 30 carried over. Division
    // truncates towards zero, so the remainder keeps its sign when scrolling down.
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRemainder -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        verticalScrollBar()->setValue(topRow() - notches * wheelRowsPerNotch);
}

void TMemo::openContextMenuAtCaret()
{
    const QPoint below = cellRect(m_editControl.caretDisplayRow(), m_editControl.caretDisplayColumn()).bottomLeft();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, below, viewport()->mapToGlobal(below));
    contextMenuEvent(&event);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (!hasFocus())
        setFocus(Qt::PopupFocusReason);
    QPoint where = event->globalPos();
    // A keyboard request opens the menu below the caret, whatever position the event carries.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QRect cell = cellRect(m_editControl.caretDisplayRow(), m_editControl.caretDisplayColumn());
        where = viewport()->mapToGlobal(cell.bottomLeft());
    }
    // The menu has no parent to delete it, so it is owned here; exec() returns once it has closed.
    const std::unique_ptr<QMenu> menu(createContextMenu());
    menu->exec(where);
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartCaretBlink();
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_caretTimer.stop();
    m_caretOn = false;
    // The release may go to another window once focus is lost, so the drag ends here instead of
    // going on without a button held.
    m_dragging = false;
    m_scrollTimer.stop();
    viewport()->update();
}

// --- Commands ---

void TMemo::undo()
{
    // Uses edit() and not editLocally(), since an undo may change text far from the caret; the
    // flag for row-wise painting stays off and the whole viewport is updated.
    if (!m_readOnly && m_editControl.canUndo())
        m_announcer.edit([this] { m_editing.undo(); });
}

void TMemo::redo()
{
    if (!m_readOnly && m_editControl.canRedo())
        m_announcer.edit([this] { m_editing.redo(); });
}

void TMemo::copy()
{
    // Without a selection the clipboard keeps what it holds.
    if (!m_editControl.hasSelection())
        return;
    // Only the bytes are copied here, so a huge selection costs no more than
    // that; they become text (with the LF breaks other programs on this
    // desktop expect) when one asks. Later edits do not change the offer.
    QGuiApplication::clipboard()->setMimeData(new TextOffer(m_editControl.selectedText()));
}

void TMemo::cut()
{
    if (m_readOnly || !m_editControl.hasSelection())
        return;
    // Has to come before the deletion, which removes the selection that copy() reads.
    copy();
    editLocally([this] { m_editing.deleteSelection(); });
}

void TMemo::paste()
{
    QString text = QGuiApplication::clipboard()->text();
    if (m_readOnly || text.isEmpty())
        return;
    editLocally([this, &text] { m_editing.paste(memotext::toPastedBytes(text)); });
}

void TMemo::deleteSelection()
{
    if (!m_readOnly)
        editLocally([this] { m_editing.deleteSelection(); });
}

void TMemo::selectAll()
{
    m_editing.selectAll();
}

void TMemo::replaceText(Offset start, Offset end, const QString& text)
{
    if (m_readOnly)
        return;
    // The range becomes the selection, which the paste then replaces; with start equal to end the
    // text is inserted. Empty text is turned into a plain deletion.
    m_editControl.select(start, end);
    if (text.isEmpty())
        deleteSelection();
    else
        editLocally([this, &text] { m_editing.paste(pastedText(text)); });
}

// Without a parent, as the New menu: a screen reader finds an open menu among
// the application's windows only (see Accessibility.h).
QMenu* TMemo::createContextMenu()
{
    // The clipboard may offer no data object at all, hence the null check before hasText(). The
    // states are read once, which suffices because the menu is built anew for each opening.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const bool clipboardHasText = clipboard && clipboard->hasText();
    const bool selection = m_editControl.hasSelection();
    const bool allSelected = m_editControl.selStart() == 0 && m_editControl.selEnd() == m_editControl.textLength();

    auto* menu = new QMenu;
    announceMenuWhenShown(*menu);
    // Captions are UTF-8 for their umlauts, and the ampersand marks the access key. The commands
    // check read-only state and selection themselves as well, as keys reach them without this
    // menu.
    const auto add = [this, menu](const char* caption, bool enabled, void (TMemo::*command)()) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    add("&Rückgängig", !m_readOnly && m_editControl.canUndo(), &TMemo::undo);
    menu->addSeparator();
    add("Aus&schneiden", !m_readOnly && selection, &TMemo::cut);
    add("&Kopieren", selection, &TMemo::copy);
    add("E&infügen", !m_readOnly && clipboardHasText, &TMemo::paste);
    add("&Löschen", !m_readOnly && selection, &TMemo::deleteSelection);
    menu->addSeparator();
    add("Alles &markieren", m_editControl.textLength() > 0 && !allSelected, &TMemo::selectAll);
    return menu;
}

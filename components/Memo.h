#pragma once

#include "EditControl.h"
#include "TextEditing.h"
#include "MemoAnnouncer.h"
#include "MemoPrimarySelection.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QRawFont>
#include <QTimer>

#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class QMenu;

// The multi-line text area: paints the core's text control on a fixed cell
// grid and turns keys and mouse actions into its editing operations. Every
// decision about text, wrapping, caret and undo is the core's.
class TMemo : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(TScrollStyle ScrollBars READ ScrollBars WRITE setScrollBars)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(bool WantReturns READ WantReturns WRITE setWantReturns)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE setWantTabs)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE setHideSelection)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE setAlignment)

public:
    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    static constexpr int cellWidth = 8;
    static constexpr int leftMargin = 2;

    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    EditControl& control();
    const EditControl& control() const;

    // Only the vertical scroll bar exists: ssVertical and ssBoth show it always.
    TScrollStyle ScrollBars() const;
    void setScrollBars(TScrollStyle style);
    // Wrapping and alignment belong to the core (42 columns, left): kept for
    // the form description only.
    bool WordWrap() const;
    void setWordWrap(bool wrap);
    TAlignment Alignment() const;
    void setAlignment(TAlignment alignment);
    bool WantReturns() const;
    void setWantReturns(bool want);
    bool WantTabs() const;
    void setWantTabs(bool want);
    bool HideSelection() const;
    void setHideSelection(bool hide);
    int MaxLength() const;                  // 0: the control's own maximum
    void setMaxLength(int length);
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);

    // Geometry in viewport coordinates.
    int rowHeight() const;
    int topRow() const;
    int visibleRows() const;                // rows shown completely, at least 1
    QRect cellRect(EditControl::Offset row, EditControl::Offset column) const;
    // The offset a click at position gives; nearestBoundary: the nearer side of the cell.
    EditControl::Offset offsetAt(QPoint position, bool nearestBoundary) const;

    // The commands of the keyboard and the context menu.
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void deleteSelection();
    void selectAll();
    // Replaces [start, end) with text as one undoable edit, as a paste would.
    void replaceText(EditControl::Offset start, EditControl::Offset end, const QString& text);

    QMenu* createContextMenu(QWidget* parent);

signals:
    void clicked();
    void keyReleased(int key, Qt::KeyboardModifiers shift);

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void createControls();
    void wireEvents();
    void applyFont();

    void controlChanged();
    void editLocally(const std::function<void()>& edit);
    void repaintRowsOf(EditControl::Offset from, EditControl::Offset to, const std::function<void()>& change);
    struct ShownRows {
        int top = 0;
        EditControl::Offset length = 0;
        std::vector<std::pair<EditControl::Offset, EditControl::Offset>> rows;
        EditControl::Offset markedFrom = 0;
        EditControl::Offset markedTo = 0;
    };
    ShownRows shownRows() const;
    void updateScrollRange();
    void ensureCaretVisible();
    void restartCaretBlink();
    void toggleCaret();

    void moveCaret(TextEditing::Move move, bool extend);

    void dragTo(QPoint position);
    void pastePrimarySelection(QPoint position);
    void openContextMenuAtCaret();
    void autoScroll();
    bool selectionShown() const;
    void paintRow(QPainter& painter, EditControl::Offset row, int y) const;
    void paintCells(QPainter& painter, std::string_view cells, EditControl::Offset firstColumn, int baseline, const QColor& colour) const;

    EditControl editControl;
    TextEditing editing {editControl};
    MemoAnnouncer announcer {*this, editControl};
    MemoPrimarySelection primarySelection {editControl};
    QFont cellFont;
    QRawFont cellRawFont;
    std::array<quint32, 256> cellGlyphs {};   // glyph of each byte in cellRawFont, 0 where it has none
    int lineHeight = 15;
    int cellAscent = 12;
    int wheelRemainder = 0;

    QTimer caretTimer;
    bool caretOn = false;
    bool repaintingRowsOnly = false;

    QTimer scrollTimer;
    QPoint dragPosition;
    bool dragging = false;
    bool singlePress = false;

    TScrollStyle scrollBars = ssVertical;
    TAlignment alignment = taLeftJustify;
    bool wordWrap = true;
    bool wantReturns = true;
    bool wantTabs = false;
    bool hideSelection = true;
    bool readOnly = false;
    int maxLength = 0;
};

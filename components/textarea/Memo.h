#pragma once

#include "EditControl.h"
#include "MemoAnnouncer.h"
#include "MemoPrimarySelection.h"
#include "TextEditing.h"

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
    Q_PROPERTY(TScrollStyle ScrollBars READ scrollBars WRITE setScrollBars)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool WantReturns READ wantReturns WRITE setWantReturns)
    Q_PROPERTY(bool WantTabs READ wantTabs WRITE setWantTabs)
    Q_PROPERTY(bool HideSelection READ hideSelection WRITE setHideSelection)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(TAlignment Alignment READ alignment WRITE setAlignment)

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
    TScrollStyle scrollBars() const;
    void setScrollBars(TScrollStyle style);
    // Wrapping and alignment belong to the core (42 columns, left): kept for
    // the form description only.
    bool wordWrap() const;
    void setWordWrap(bool wrap);
    TAlignment alignment() const;
    void setAlignment(TAlignment alignment);
    bool wantReturns() const;
    void setWantReturns(bool want);
    bool wantTabs() const;
    void setWantTabs(bool want);
    bool hideSelection() const;
    void setHideSelection(bool hide);
    int maxLength() const;                  // 0: the control's own maximum
    void setMaxLength(int length);
    bool readOnly() const;
    void setReadOnly(bool readOnly);

    // Geometry in viewport coordinates.
    int rowHeight() const;
    int topRow() const;
    int visibleRows() const;                // rows shown completely, at least 1
    QRect cellRect(EditControl::Offset row, EditControl::Offset column) const;
    // The cells the character at offset on row covers, a tab all up to its stop; one past the row's end.
    QRect characterCells(EditControl::Offset row, EditControl::Offset offset) const;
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

    QMenu* createContextMenu();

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
    void paintCells(QPainter& painter, std::string_view cells, EditControl::Offset firstColumn, int baseline,
                    const QColor& color) const;

    EditControl m_editControl;
    TextEditing m_editing{m_editControl};
    MemoAnnouncer m_announcer{*this, m_editControl};
    MemoPrimarySelection m_primarySelection{m_editControl};
    QFont m_cellFont;
    QRawFont m_cellRawFont;
    std::array<quint32, 256> m_cellGlyphs{};   // glyph of each byte in cellRawFont, 0 where it has none
    int m_lineHeight = 15;
    int m_cellAscent = 12;
    int m_wheelRemainder = 0;

    QTimer m_caretTimer;
    bool m_caretOn = false;
    bool m_repaintingRowsOnly = false;

    QTimer m_scrollTimer;
    QPoint m_dragPosition;
    bool m_dragging = false;
    bool m_singlePress = false;

    TScrollStyle m_scrollBars = ssVertical;
    TAlignment m_alignment = taLeftJustify;
    bool m_wordWrap = true;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
    bool m_hideSelection = true;
    bool m_readOnly = false;
    int m_maxLength = 0;
};

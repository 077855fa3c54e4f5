#pragma once

#include <QAccessibleWidget>
#include <QList>

#include <utility>

class TMemo;

// What assistive technology sees of a text area: editable multi-line text
// read from the text control, with offsets in characters, one per byte.
class MemoAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit MemoAccessible(TMemo* memo);

    // Registered once with QAccessible::installFactory.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    // At most textLimit characters from startOffset: a tool reads a long text
    // piece by piece, and no single answer holds up the program.
    static constexpr int textLimit = 1 << 18;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    // What Qt's bridge would answer for the range's extents, in bounded time.
    QRect rangeRect(int startOffset, int endOffset) const;
    // The runs [start, end) of characters shown inside a rectangle of the
    // screen, row by row; a character the rectangle cuts at its lower or upper
    // edge counts unless clipped there (the bits of ClipEdge).
    enum ClipEdge { ClipLower = 1, ClipUpper = 2 };
    QList<std::pair<int, int>> boundedRanges(const QRect& area, int xClip, int yClip) const;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TMemo* memo() const;
    // The piece of text around offset for the boundary type; false if there is none.
    bool pieceAt(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) const;
    bool sentenceAt(int offset, int* startOffset, int* endOffset) const;
    void finderSentenceAt(int offset, int* startOffset, int* endOffset) const;
    char byteAt(int offset) const;
    bool blankAt(int offset) const;
    bool wordStartsAt(int offset) const;
};

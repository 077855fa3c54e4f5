#pragma once

#include "WrappedText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The window-less multi-line text control: Windows-1252 bytes with CR LF hard
// breaks, soft-wrapped into displayed rows of at most wrapWidth() characters.
// Every line number and line count counts displayed rows, numbered from 0.
// The caret and the selection ends never lie between a CR and its LF.
class EditControl {
public:
    using Offset = std::int64_t;
    using Bytes = WrappedText::Bytes;  // how the control stores its text

    static constexpr Offset defaultCapacity = 0x7FFFFFFE;
    static constexpr int defaultWrapWidth = 42;
    static constexpr Offset defaultBlockBytes = Offset{64} << 10;

    // blockBytes: the size the storage's blocks aim at; small ones for tests.
    explicit EditControl(int wrapWidth = defaultWrapWidth, Offset blockBytes = defaultBlockBytes);
    ~EditControl();
    EditControl(const EditControl&) = delete;
    EditControl& operator=(const EditControl&) = delete;

    // --- The queries and operations the rest of the system relies on ---

    void clear();                              // empty text, caret at 0, undo emptied
    std::string text() const;                  // the exact text, no soft breaks
    // The text as the pieces it is stored in, without a copy; valid until the next change.
    std::vector<std::string_view> textPieces() const;
    Offset textLength() const;
    bool setText(std::string_view text);       // takes text up to its first NUL; false if over capacity or out of memory
    bool setText(GrowingText&& text);          // the same for a finished text without NUL, taken without a copy
    bool textEquals(const Bytes& text) const;
    Offset selStart() const;                   // lower end of the selection
    Offset selEnd() const;                     // upper end of the selection
    // Row holding offset; an offset at a soft break gives the lower row, one
    // outside the text the row at the nearer end.
    Offset lineFromChar(Offset offset) const;
    Offset lineIndex(Offset line) const;       // first offset of a row; -1 if there is no such row
    Offset lineCount() const;                  // displayed rows, at least 1
    Offset lineLength(Offset offset) const;    // characters on the row holding offset, hard break not counted
    // start is the anchor, end the caret; equal ends place the caret. An end
    // past the text (or negative) means the end of the text; a negative start
    // drops the selection. An offset between CR and LF moves onto the CR.
    void select(Offset start, Offset end);
    void replaceSel(std::string_view text);    // not undoable: empties the undo history
    void setRedraw(bool on);                   // drawing off / on
    bool redrawEnabled() const;

    Offset capacity() const;
    void setCapacity(Offset capacity);         // lower for tests; never above defaultCapacity
    int wrapWidth() const;

    // --- What the text area widget needs ---

    Offset caret() const;
    Offset anchor() const;
    bool hasSelection() const;
    std::string selectedText() const;
    std::string_view rowText(Offset row) const;   // row's characters without its hard break; valid until the next change
    bool rowEndsWithHardBreak(Offset row) const;

    // Where to draw the caret: End at a soft break shows it at the end of the
    // upper row, while every query still reports the lower row.
    Offset caretDisplayRow() const;
    Offset caretDisplayColumn() const;
    // Offset for a click at (row, column); past the row's end gives the end of its content.
    Offset offsetFromRowColumn(Offset row, Offset column) const;
    // A click or drag: the caret goes to offsetFromRowColumn; past the end of a
    // soft-broken row it is shown at the end of that row, as End would show it.
    void placeCaret(Offset row, Offset column, bool extend = false);

    // Typing and pasting replace the selection, insert only what fits into the
    // capacity, and are undoable. Consecutive typed characters form one undo step,
    // as do consecutive Backspaces and consecutive Deletes. A change for which
    // memory runs out throws EInvalidOperation and leaves everything as it was.
    void typeText(std::string_view bytes);
    void paste(std::string_view bytes);        // bytes already normalised (see Windows1252.h)
    void backspace();                          // deletes the selection, else one character (CR LF as one)
    void deleteForward();
    void deleteSelection();

    enum class Move {
        CharLeft, CharRight, WordLeft, WordRight,
        RowUp, RowDown, RowHome, RowEnd,
        TextHome, TextEnd, PageUp, PageDown
    };
    // extend: Shift held, the selection grows from the anchor. pageRows: rows per page.
    void moveCaret(Move move, bool extend = false, Offset pageRows = 1);
    void selectWordAt(Offset offset);          // double click: the blank-delimited word there
    void selectAll();

    // Runs after every change of text, caret or selection, and when drawing is
    // switched back on; the text area repaints from it.
    void setChangeHandler(std::function<void()> handler);

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

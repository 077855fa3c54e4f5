#pragma once

#include "WrappedText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The window-less multi-line text control, as the rest of the core sees it: Windows-1252 bytes with CR LF hard
// breaks, soft-wrapped into displayed rows of at most wrapWidth() characters.
// Every line number and line count counts displayed rows, numbered from 0.
// The caret and the selection ends never lie between a CR and its LF.
// TextEditing carries out the undoable editing of the text area widget.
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

    // --- The queries and operations the rest of the core relies on ---

    void clear();                              // empty text, caret at 0, undo emptied
    std::string text() const;                  // the exact text, no soft breaks
    // The text as the pieces it is stored in, without a copy; valid until the next change.
    std::vector<std::string_view> textPieces() const;
    Offset textLength() const;
    bool setText(std::string_view text);  // takes text up to its first NUL; false if over capacity or out of memory
    bool setText(GrowingText&& text);  // the same for a finished text without NUL, taken without a copy
    bool textEquals(const Bytes& text) const;
    Offset selStart() const;  // lower end of the selection
    Offset selEnd() const;  // upper end of the selection
    // Row holding offset; an offset at a soft break gives the lower row, one
    // outside the text the row at the nearer end.
    Offset lineFromChar(Offset offset) const;
    Offset lineIndex(Offset line) const;  // first offset of a row; -1 if there is no such row
    Offset lineCount() const;  // displayed rows, at least 1
    Offset lineLength(Offset offset) const;  // characters on the row holding offset, hard break not counted
    // start is the anchor, end the caret; equal ends place the caret. An end
    // past the text (or negative) means the end of the text; a negative start
    // drops the selection. An offset between CR and LF moves onto the CR.
    void select(Offset start, Offset end);
    void replaceSel(std::string_view text);  // not undoable: empties the undo history
    void setRedraw(bool on);  // drawing off / on
    bool redrawEnabled() const;

    Offset capacity() const;
    void setCapacity(Offset capacity);  // lower for tests; never above defaultCapacity
    int wrapWidth() const;

    // --- Reads for the text area widget; its editing is TextEditing's ---

    Offset caret() const;
    Offset anchor() const;
    bool hasSelection() const;
    std::string selectedText() const;
    std::string_view rowText(Offset row) const;  // row's characters without its hard break; valid until the next change
    bool rowEndsWithHardBreak(Offset row) const;

    // Where to draw the caret: End at a soft break shows it at the end of the
    // upper row, while every query still reports the lower row.
    Offset caretDisplayRow() const;
    Offset caretDisplayColumn() const;
    // Columns count cells as drawn: a tab reaches the next multiple of 8
    // columns from its row's start.
    // Offset for a click at (row, column): the character boundary nearest to
    // column, or with inCell the character drawn over that cell; past the
    // row's end gives the end of its content.
    Offset offsetFromRowColumn(Offset row, Offset column, bool inCell = false) const;
    // The column at which offset, on row or at its end, is drawn.
    Offset columnOf(Offset row, Offset offset) const;

    // Runs after every change of text, caret or selection, and when drawing is
    // switched back on; the text area repaints from it.
    void setChangeHandler(std::function<void()> handler);

    bool canUndo() const;
    bool canRedo() const;

    // A stretch of the text that changed: the bytes [from, from + removed) of
    // the text as it was became the bytes [from, from + inserted) of the text now.
    struct TextChange {
        Offset from = 0;
        Offset removed = 0;
        Offset inserted = 0;
        friend bool operator==(const TextChange&, const TextChange&) = default;
    };
    // The one stretch that covers every change of the text since the last
    // call (or since the control was made); nothing if the text has not changed.
    std::optional<TextChange> takeTextChange();
    bool textChanged() const;  // whether takeTextChange has a change to give

    // Checks the invariants of the storage, the rows, the caret and the undo
    // history everywhere, at a cost that grows with the text and the history;
    // does nothing unless assertions are on. Each change already checks the
    // part it touched.
    void checkInvariants() const;

private:
    friend class TextEditing;
    class Impl;
    std::unique_ptr<Impl> impl;
};

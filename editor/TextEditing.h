#pragma once

#include "EditControl.h"
#include "UndoHistory.h"

#include <string_view>

// The editing the text area widget does on an EditControl: typing, deleting,
// pasting, caret moves, selecting by word or whole, undo and redo. Holds no
// state of its own; the undo history belongs to the control, which empties it
// whenever the text is replaced through its own operations.
//
// Typing and pasting replace the selection, insert only what fits into the
// capacity, and are undoable. Consecutive typed characters form one undo step,
// as do consecutive Backspaces and consecutive Deletes. A change for which
// memory runs out throws EInvalidOperation and leaves everything as it was.
class TextEditing {
public:
    using Offset = EditControl::Offset;

    explicit TextEditing(EditControl& control);

    void typeText(std::string_view bytes);
    void paste(std::string_view bytes);        // bytes already normalised (see Windows1252.h)
    void backspace();                          // deletes the selection, else one character (CR LF as one)
    void deleteForward();
    void deleteSelection();

    enum class Move {
        CharLeft,
        CharRight,
        WordLeft,
        WordRight,
        RowUp,
        RowDown,
        RowHome,
        RowEnd,
        TextHome,
        TextEnd,
        PageUp,
        PageDown
    };
    // extend: Shift held, the selection grows from the anchor. pageRows: rows per page.
    void moveCaret(Move move, bool extend = false, Offset pageRows = 1);
    // A click or drag at (row, column): the caret goes to the control's
    // offsetFromRowColumn; past the end of a soft-broken row it is shown at the
    // end of that row, as End would show it.
    void placeCaret(Offset row, Offset column, bool extend = false);
    void selectWordAt(Offset offset);          // double click: the blank-delimited word there
    void selectAll();

    void undo();                               // nothing when the control's canUndo() is false
    void redo();

private:
    using Kind = UndoHistory::Kind;

    void edit(Kind kind, Offset position, Offset removeLength, std::string_view insert);
    void insertOverSelection(Kind kind, std::string_view bytes);
    Offset unitBefore(Offset offset) const;
    Offset unitAt(Offset offset) const;
    bool isWordByte(Offset offset) const;
    Offset wordRight(Offset from) const;
    Offset wordLeft(Offset from) const;
    void moveToRow(Offset row, bool extend);
    void move(Move how, bool extend, Offset pageRows);

    EditControl::Impl& state;
};

/*
 * Carries out typing, deleting, pasting, caret moves and undo on the control's shared state. Text
 * edits funnel into edit(), which hands the history a callback doing the replacement, so that step
 * and text succeed or fail together. Undo and redo instead let the history rewrite the text, then
 * report the change and place the selection. Caret moves leave the text alone. state.notify()
 * comes last, once text and selection are settled.
 */
#include "TextEditing.h"

#include "EditControlImpl.h"

#include <algorithm>
#include <string>

TextEditing::TextEditing(EditControl& control)
    : state(*control.impl)
{
}

// An undoable replacement of [position, position + removeLength). The undo
// history is made ready first and taken back if the text cannot change.
void TextEditing::edit(Kind kind, Offset position, Offset removeLength, std::string_view insert)
{
    // An empty edit, such as typing with no selection and no capacity left, must not reach
    // record(), which would clear the redo steps.
    if (removeLength == 0 && insert.empty())
        return;
    const UndoHistory::Selection before{state.anchor, state.caret};
    state.history.record(kind, position, removeLength, static_cast<Offset>(insert.size()), before,
                         [&](WrappedText::KeptRows& rows, TakenBytes& removed) {
                             return state.replace(position, removeLength, insert, &rows, &removed);
                         });
    state.notify();
}

void TextEditing::insertOverSelection(Kind kind, std::string_view bytes)
{
    // The bytes are cut to fit before the edit, so the length recorded is the length inserted.
    edit(kind, state.selStart(), state.selEnd() - state.selStart(), state.fitting(bytes));
}

// The length of the character before / at offset: a CR LF pair is one.
TextEditing::Offset TextEditing::unitBefore(Offset offset) const
{
    // In "a\r\n" offset 3 gives 2 and offset 1 gives 1. Offset 0 gives 1 too, so callers must
    // guard the start of the text.
    return offset >= 2 && state.isHardBreakAt(offset - 2) ? 2 : 1;
}

TextEditing::Offset TextEditing::unitAt(Offset offset) const
{
    return state.isHardBreakAt(offset) ? 2 : 1;
}

void TextEditing::typeText(std::string_view bytes)
{
    EditControl::Impl::changeWithinMemory([&] { insertOverSelection(Kind::Typing, bytes); });
}

void TextEditing::paste(std::string_view bytes)
{
    EditControl::Impl::changeWithinMemory([&] { insertOverSelection(Kind::Other, bytes); });
}

void TextEditing::backspace()
{
    if (state.anchor != state.caret)
        return deleteSelection();
    const Offset caret = state.caret;
    if (caret > 0) {
        const Offset unit = unitBefore(caret);
        // From caret 5 this removes byte 4, the next Backspace byte 3; each removal ending where
        // the last began is what joins them into one undo step.
        EditControl::Impl::changeWithinMemory([&] { edit(Kind::Backspace, caret - unit, unit, {}); });
    }
}

void TextEditing::deleteForward()
{
    if (state.anchor != state.caret)
        return deleteSelection();
    const Offset caret = state.caret;
    // The caret stays put, so repeated Deletes share one position, which is how the history
    // recognises the run.
    if (caret < state.length())
        EditControl::Impl::changeWithinMemory([&] { edit(Kind::DeleteForward, caret, unitAt(caret), {}); });
}

void TextEditing::deleteSelection()
{
    EditControl::Impl::changeWithinMemory(
        [&] { edit(Kind::Other, state.selStart(), state.selEnd() - state.selStart(), {}); });
}

// --- Moves ---

bool TextEditing::isWordByte(Offset offset) const
{
    // Both halves of a CR LF are ruled out: isHardBreakAt catches the CR, isInsidePair the LF.
    return !wraprule::isBlank(state.text.at(offset)) && !state.isHardBreakAt(offset) && !state.isInsidePair(offset);
}

TextEditing::Offset TextEditing::wordRight(Offset from) const
{
    const Offset length = state.length();
    if (from >= length)
        return length;
    if (state.isHardBreakAt(from))
        return from + 2;
    Offset to = from;
    while (to < length && isWordByte(to))
        ++to;
    // Passing the blanks too lands on the next word's start: in "ab cd" 0 leads to 3.
    while (to < length && wraprule::isBlank(state.text.at(to)))
        ++to;
    return to;
}

TextEditing::Offset TextEditing::wordLeft(Offset from) const
{
    if (from <= 0)
        return 0;
    if (from >= 2 && state.isHardBreakAt(from - 2))
        return from - 2;
    Offset to = from;
    while (to > 0 && wraprule::isBlank(state.text.at(to - 1)))
        --to;
    while (to > 0 && isWordByte(to - 1))
        --to;
    return to;
}

void TextEditing::moveToRow(Offset row, bool extend)
{
    if (state.goalColumn < 0)
        state.goalColumn = state.caretColumn();
    const Offset goal = state.goalColumn;
    const auto [offset, shownAtRowEnd] = state.atColumn(std::clamp<Offset>(row, 0, state.rowCount() - 1), goal);
    state.setSelection(extend ? state.anchor : offset, offset, shownAtRowEnd);
    // The goal is kept rather than the column reached: from column 10 through a row of 4, the next
    // move aims at 10 again.
    state.goalColumn = goal;
}

void TextEditing::move(Move how, bool extend, Offset pageRows)
{
    // Without extend, Left and Right drop a selection by going to its edge; the other moves ignore
    // this.
    const bool collapse = !extend && state.anchor != state.caret;
    const Offset caret = state.caret;
    switch (how) {
    case Move::CharLeft:
        state.moveTo(collapse ? state.selStart() : std::max<Offset>(0, caret - unitBefore(caret)), extend);
        break;
    case Move::CharRight:
        state.moveTo(collapse ? state.selEnd() : std::min(state.length(), caret + unitAt(caret)), extend);
        break;
    case Move::WordLeft: state.moveTo(wordLeft(caret), extend); break;
    case Move::WordRight: state.moveTo(wordRight(caret), extend); break;
    case Move::RowUp: moveToRow(state.displayRow() - 1, extend); break;
    case Move::RowDown: moveToRow(state.displayRow() + 1, extend); break;
    case Move::PageUp: moveToRow(state.displayRow() - std::max<Offset>(1, pageRows), extend); break;
    case Move::PageDown: moveToRow(state.displayRow() + std::max<Offset>(1, pageRows), extend); break;
    case Move::RowHome: state.moveTo(state.rowStart(state.displayRow()), extend); break;
    case Move::RowEnd: {
        const Offset row = state.displayRow();
        // At a soft break one offset is both this row's end and the next row's start; the flag
        // picks the former. After a hard break or on the last row there is no such doubt.
        state.moveTo(state.contentEnd(row), extend, row + 1 < state.rowCount() && !state.rowEndsWithHardBreak(row));
        break;
    }
    case Move::TextHome: state.moveTo(0, extend); break;
    case Move::TextEnd: state.moveTo(state.length(), extend); break;
    }
    state.notify();
}

void TextEditing::moveCaret(Move how, bool extend, Offset pageRows)
{
    move(how, extend, pageRows);
}

void TextEditing::placeCaret(Offset row, Offset column, bool extend)
{
    row = std::clamp<Offset>(row, 0, state.rowCount() - 1);
    const auto [offset, shownAtRowEnd] = state.atColumn(row, column);
    state.moveTo(offset, extend, shownAtRowEnd);
    state.notify();
}

void TextEditing::selectWordAt(Offset offset)
{
    const Offset length = state.length();
    offset = state.snapBack(std::clamp<Offset>(offset, 0, length));
    // Grows the span both ways from at, then selects it in two moves: the first sets the anchor,
    // the second extends to the end.
    auto spanAround = [&](Offset at, auto belongs) {
        Offset start = at;
        Offset end = at;
        while (start > 0 && belongs(start - 1))
            --start;
        while (end < length && belongs(end))
            ++end;
        state.moveTo(start, false);
        state.moveTo(end, true);
    };
    auto isWord = [&](Offset at) { return isWordByte(at); };
    auto isBlank = [&](Offset at) { return wraprule::isBlank(state.text.at(at)); };
    // At a word's end the word before wins over the blank: in "ab cd" offset 2 selects 0 to 2.
    // Blanks are taken only when no word touches the offset.
    if (offset < length && isWord(offset))
        spanAround(offset, isWord);
    else if (offset > 0 && isWord(offset - 1))
        spanAround(offset - 1, isWord);
    else if (offset < length && isBlank(offset))
        spanAround(offset, isBlank);
    else
        state.moveTo(offset, false);
    state.notify();
}

void TextEditing::selectAll()
{
    state.moveTo(0, false);
    state.moveTo(state.length(), true);
    state.notify();
}

// --- Undo ---

void TextEditing::undo()
{
    EditControl::Impl::changeWithinMemory([&] {
        // The history does not say which bytes it swapped, so the whole text is reported as
        // changed, which needs the length from before.
        const Offset lengthBefore = state.length();
        if (const auto before = state.history.undo(state.text)) {
            state.noteChange(0, lengthBefore, state.length());
            state.setSelection(before->anchor, before->caret);
            state.goalColumn = -1;
            state.notify();
        }
    });
}

void TextEditing::redo()
{
    EditControl::Impl::changeWithinMemory([&] {
        const Offset lengthBefore = state.length();
        if (const auto end = state.history.redo(state.text)) {
            state.noteChange(0, lengthBefore, state.length());
            state.placeAfter(*end);
            state.notify();
        }
    });
}

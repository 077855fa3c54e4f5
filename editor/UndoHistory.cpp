/*
 * Keeps the undo and redo stacks and moves steps between them. record() first calls extendRun or
 * makeRoomFor, then changes the text, and only then stores the removed bytes, so the room the
 * stacks need is reserved before the text changes. undo() and redo() share exchange(), which keeps
 * the same order. Both close the open run, so a later edit starts its own step.
 */
#include "UndoHistory.h"

#include <algorithm>
#include <cassert>

void UndoHistory::forget()
{
    undoSteps.clear();
    redoSteps.clear();
    runOpen = false;
    checkInvariant();
}

UndoHistory::Offset UndoHistory::bytesHeld() const
{
    Offset held = 0;
    for (const std::vector<Step>* steps : {&undoSteps, &redoSteps}) {
        for (const Step& step : *steps)
            held += step.missing.size();
    }
    return held;
}

std::optional<UndoHistory::Step> UndoHistory::extendRun(Kind kind, Offset position, Offset removeLength,
                                                        Offset insertLength, Selection before)
{
    // An edit over a selection starts its own step, since undoing it must bring that selection
    // back.
    if (!runOpen || undoSteps.empty() || undoSteps.back().kind != kind || before.anchor != before.caret)
        return std::nullopt;
    Step& last = undoSteps.back();
    Step was{last.kind, last.position, last.removedLength, last.insertedLength, {}, last.before, {}};
    switch (kind) {
    case Kind::Typing:
        // Typing joins only at the run's end: 3 bytes typed at 10 continue at 13, and a caret
        // elsewhere starts a new step.
        if (before.caret != last.position + last.insertedLength || removeLength != 0)
            return std::nullopt;
        last.insertedLength += insertLength;
        break;
    case Kind::Backspace:
        if (position + removeLength != last.position || last.insertedLength != 0)
            return std::nullopt;
        last.position = position;
        break;
    case Kind::DeleteForward:
        if (position != last.position || last.insertedLength != 0)
            return std::nullopt;
        break;
    case Kind::Other: return std::nullopt;
    }
    if (removeLength > 0) {
        // Only Backspace and Delete runs remove, a character at a time: their bytes are always few.
        assert(last.missing.many.size() == 0);
        // Reserved here so that addToRun cannot fail once the text has changed. A Backspace has
        // already moved the step's position, so a failed reserve must put it back.
        try {
            last.missing.few.reserve(last.missing.few.size() + static_cast<std::size_t>(removeLength));
        } catch (...) {
            restoreRun(was);
            throw;
        }
    }
    last.removedLength += removeLength;
    last.rows = {};  // an extended step's text is no longer the one they were the rows of
    return was;
}

void UndoHistory::addToRun(const std::string& removed) noexcept
{
    Step& last = undoSteps.back();
    // Backspace takes bytes from right to left: after "abc" loses c, then b, the step must hold
    // "bc", so each goes in front.
    if (last.kind == Kind::Backspace)
        last.missing.few.insert(0, removed);
    else
        last.missing.few += removed;
}

void UndoHistory::restoreRun(const Step& before)
{
    // The bytes need no restoring, as addToRun adds them only after the change succeeded.
    Step& last = undoSteps.back();
    last.removedLength = before.removedLength;
    last.insertedLength = before.insertedLength;
    last.position = before.position;
}

void UndoHistory::makeRoomFor(std::vector<Step>& steps)
{
    if (steps.size() == steps.capacity())
        steps.reserve(std::max<std::size_t>(16, steps.capacity() * 2));
}

// Swaps the last step of from between the text and the step: its missing
// bytes go into the text in place of the inTextLength bytes there, which the
// step keeps instead; then it moves to the end of to.
const UndoHistory::Step& UndoHistory::exchange(std::vector<Step>& from, std::vector<Step>& to, WrappedText& text,
                                               Offset inTextLength)
{
    // Must come first: running out of memory here leaves the text untouched, and the push_back
    // below cannot reallocate.
    makeRoomFor(to);
    Step& step = from.back();
    text.restore(step.position, inTextLength, step.missing, step.rows);
    to.push_back(std::move(step));
    from.pop_back();
    return to.back();
}

std::optional<UndoHistory::Selection> UndoHistory::undo(WrappedText& text)
{
    if (undoSteps.empty())
        return std::nullopt;
    // Undo replaces the inserted bytes: after "abc" was put at 5 over 2 bytes, 3 bytes give way to
    // 2.
    const Step& step = exchange(undoSteps, redoSteps, text, undoSteps.back().insertedLength);
    runOpen = false;
    checkInvariant();
    return step.before;
}

std::optional<UndoHistory::Offset> UndoHistory::redo(WrappedText& text)
{
    if (redoSteps.empty())
        return std::nullopt;
    const Step& step = exchange(redoSteps, undoSteps, text, redoSteps.back().removedLength);
    runOpen = false;
    checkInvariant();
    // For that same step the caret goes to 5 + 3 = 8.
    return step.position + step.insertedLength;
}

// Only the latest steps change, so only they are looked at.
void UndoHistory::checkInvariant() const
{
#ifndef NDEBUG
    assert(!runOpen || !undoSteps.empty());
    if (!undoSteps.empty()) {
        const Step& last = undoSteps.back();
        assert(last.position >= 0 && last.insertedLength >= 0);
        assert(last.missing.size() == last.removedLength);
    }
    if (!redoSteps.empty()) {
        const Step& last = redoSteps.back();
        assert(last.position >= 0 && last.removedLength >= 0);
        assert(last.missing.size() == last.insertedLength);
    }
#endif
}

// Takes time in proportion to the number of steps, so undo() and redo() call checkInvariant()
// instead.
void UndoHistory::checkAll() const
{
#ifndef NDEBUG
    checkInvariant();
    for (const Step& step : undoSteps)
        assert(step.missing.size() == step.removedLength);
    for (const Step& step : redoSteps)
        assert(step.missing.size() == step.insertedLength);
#endif
}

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
            held += static_cast<Offset>(step.missing.size());
    }
    return held;
}

std::optional<UndoHistory::Step> UndoHistory::extendRun(Kind kind, Offset position, const std::string& removed,
                                                        Offset insertLength, Selection before)
{
    if (!runOpen || undoSteps.empty() || undoSteps.back().kind != kind || before.anchor != before.caret)
        return std::nullopt;
    Step& last = undoSteps.back();
    const Step was{last.kind, last.position, last.removedLength, last.insertedLength, {}, last.before, {}};
    last.rows = {};  // an extended step's text is no longer the one they were the rows of
    const auto removedLength = static_cast<Offset>(removed.size());
    switch (kind) {
    case Kind::Typing:
        if (before.caret != last.position + last.insertedLength || !removed.empty())
            return std::nullopt;
        last.insertedLength += insertLength;
        return was;
    case Kind::Backspace:
        if (position + removedLength != last.position || last.insertedLength != 0)
            return std::nullopt;
        last.missing.insert(0, removed);
        last.removedLength += removedLength;
        last.position = position;
        return was;
    case Kind::DeleteForward:
        if (position != last.position || last.insertedLength != 0)
            return std::nullopt;
        last.missing += removed;
        last.removedLength += removedLength;
        return was;
    case Kind::Other: return std::nullopt;
    }
    return std::nullopt;
}

void UndoHistory::restoreRun(const Step& before)
{
    Step& last = undoSteps.back();
    const auto removedLength = static_cast<std::size_t>(before.removedLength);
    if (last.kind == Kind::Backspace)
        last.missing.erase(0, last.missing.size() - removedLength);
    last.missing.resize(removedLength);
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
    makeRoomFor(to);
    Step& step = from.back();
    std::string inText = text.copy(step.position, step.position + inTextLength);
    text.restore(step.position, inTextLength, step.missing, step.rows);
    step.missing = std::move(inText);
    to.push_back(std::move(step));
    from.pop_back();
    return to.back();
}

std::optional<UndoHistory::Selection> UndoHistory::undo(WrappedText& text)
{
    if (undoSteps.empty())
        return std::nullopt;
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
        assert(static_cast<Offset>(last.missing.size()) == last.removedLength);
    }
    if (!redoSteps.empty()) {
        const Step& last = redoSteps.back();
        assert(last.position >= 0 && last.removedLength >= 0);
        assert(static_cast<Offset>(last.missing.size()) == last.insertedLength);
    }
#endif
}

void UndoHistory::checkAll() const
{
#ifndef NDEBUG
    checkInvariant();
    for (const Step& step : undoSteps)
        assert(static_cast<Offset>(step.missing.size()) == step.removedLength);
    for (const Step& step : redoSteps)
        assert(static_cast<Offset>(step.missing.size()) == step.insertedLength);
#endif
}

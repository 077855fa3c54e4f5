#pragma once

#include "WrappedText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The undo and redo steps of a text. A step keeps only the bytes that are not
// in the text: the removed ones while it can be undone, the inserted ones while
// it can be redone, so a large paste is held once, by the text. Many bytes
// are kept as the text's own blocks, moved out of it and back, not copied.
//
// Invariant: an undo step holds exactly the bytes it removed, a redo step
// exactly the bytes it inserted, and an open run has a step to extend.
class UndoHistory {
public:
    using Offset = std::int64_t;

    // Consecutive edits of the same kind but Other form one step while the run is open.
    enum class Kind { Typing, Backspace, DeleteForward, Other };

    struct Selection {
        Offset anchor = 0;
        Offset caret = 0;
    };

    bool canUndo() const { return !undoSteps.empty(); }
    bool canRedo() const { return !redoSteps.empty(); }
    void forget();
    void endRun() { runOpen = false; }  // the next edit starts a step of its own
    Offset bytesHeld() const;            // the bytes the steps keep

    // Records the replacement of removeLength bytes at position by
    // insertLength bytes, made by change(rows, removed), which returns the
    // caret after it, keeps in rows what WrappedText::replace keeps of the
    // rows it takes out and in removed the bytes it takes out. When change()
    // throws, the history stays as it was.
    template <typename Change>
    void record(Kind kind, Offset position, Offset removeLength, Offset insertLength, Selection before, Change change)
    {
        const std::optional<Step> runBefore = extendRun(kind, position, removeLength, insertLength, before);
        if (!runBefore)
            makeRoomFor(undoSteps);
        Offset caretAfter = 0;
        WrappedText::KeptRows rows;
        TakenBytes removed;
        try {
            caretAfter = change(rows, removed);
        } catch (...) {
            if (runBefore)
                restoreRun(*runBefore);
            throw;
        }
        if (runBefore)
            addToRun(removed.few);
        else
            undoSteps.push_back(
                Step{kind, position, removeLength, insertLength, std::move(removed), before, std::move(rows)});
        redoSteps.clear();
        // A caret pushed out of a new CR LF pair no longer follows the run.
        runOpen = kind != Kind::Other && caretAfter == position + insertLength;
        checkInvariant();
    }

    // Takes the last step back in text; gives the selection from before that step.
    std::optional<Selection> undo(WrappedText& text);
    // Makes the last undone step again in text; gives the end of its inserted bytes.
    std::optional<Offset> redo(WrappedText& text);

    // Every step, not only the latest; debug builds only, for the randomised tests.
    void checkAll() const;

private:
    struct Step {
        Kind kind = Kind::Other;
        Offset position = 0;
        Offset removedLength = 0;
        Offset insertedLength = 0;
        TakenBytes missing;
        Selection before;
        // The rows of the missing bytes, when many, as the text held them.
        WrappedText::KeptRows rows;
    };

    // Extends the open run by this edit, with room for the bytes it removes;
    // returns the run's step as it was (without its bytes), or nothing when
    // the edit starts a step of its own.
    std::optional<Step> extendRun(Kind kind, Offset position, Offset removeLength, Offset insertLength,
                                  Selection before);
    void addToRun(const std::string& removed) noexcept;  // in the room extendRun made
    void restoreRun(const Step& before);
    static void makeRoomFor(std::vector<Step>& steps);
    static const Step& exchange(std::vector<Step>& from, std::vector<Step>& to, WrappedText& text,
                                Offset inTextLength);  // so that the next push_back cannot throw
    void checkInvariant() const;

    std::vector<Step> undoSteps;
    std::vector<Step> redoSteps;
    bool runOpen = false;
};

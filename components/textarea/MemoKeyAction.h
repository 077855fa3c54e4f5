#pragma once

#include "TextEditing.h"

class QKeyEvent;

// What a key press means to the text area. Alt with anything but Ctrl means
// nothing here, so the form's accelerators get it.
struct MemoKeyAction {
    enum Kind {
        None,
        Undo,
        Redo,
        SelectAll,
        Cut,
        Copy,
        Paste,
        Move,
        Backspace,
        Delete,
        NewLine,
        Tab,
        Swallow,
        Type,
        ContextMenu
    };

    Kind kind = None;
    TextEditing::Move move = TextEditing::Move::CharLeft;
    bool extend = false;

    bool edits() const;

    static MemoKeyAction forKey(const QKeyEvent& event, bool wantReturns, bool wantTabs);
};

/*
 * Translates a key press into an action without touching the text or the caret. forKey() first
 * settles keys with a fixed meaning, then the Ctrl shortcuts, and finally treats whatever yields
 * printable text as typing. A result of None says the key has no meaning here, while Swallow is a
 * distinct answer for keys that are recognised but do nothing.
 */
#include "MemoKeyAction.h"

#include <QKeyEvent>

namespace {

using Move = TextEditing::Move;

// One control character rejects the whole text, and so does DEL. Empty text, as modifier keys
// give, is not typing either.
bool typable(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

MemoKeyAction moveTo(Move move, bool extend)
{
    MemoKeyAction action;
    action.kind = MemoKeyAction::Move;
    action.move = move;
    action.extend = extend;
    return action;
}

MemoKeyAction just(MemoKeyAction::Kind kind)
{
    MemoKeyAction action;
    action.kind = kind;
    return action;
}

}  // namespace

bool MemoKeyAction::edits() const
{
    switch (kind) {
    case Undo:
    case Redo:
    case Cut:
    case Paste:
    case Backspace:
    case Delete:
    case NewLine:
    case Tab:
    case Type: return true;
    default: return false;
    }
}

MemoKeyAction MemoKeyAction::forKey(const QKeyEvent& event, bool wantReturns, bool wantTabs)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // Ctrl+Alt goes on, because AltGr can arrive as that pair and must still be able to type
    // characters.
    if (alt && !control)
        return {};

    switch (event.key()) {
    case Qt::Key_Left: return moveTo(control ? Move::WordLeft : Move::CharLeft, shift);
    case Qt::Key_Right: return moveTo(control ? Move::WordRight : Move::CharRight, shift);
    case Qt::Key_Up: return moveTo(Move::RowUp, shift);
    case Qt::Key_Down: return moveTo(Move::RowDown, shift);
    case Qt::Key_Home: return moveTo(control ? Move::TextHome : Move::RowHome, shift);
    case Qt::Key_End: return moveTo(control ? Move::TextEnd : Move::RowEnd, shift);
    case Qt::Key_PageUp: return moveTo(Move::PageUp, shift);
    case Qt::Key_PageDown: return moveTo(Move::PageDown, shift);
    case Qt::Key_Backspace: return just(control ? Swallow : Backspace);
    // Shift is tested before Ctrl, so Ctrl+Shift+Delete cuts; for Insert below it is the other way
    // round and Ctrl+Shift+Insert copies.
    case Qt::Key_Delete: return just(shift ? Cut : control ? Swallow : Delete);
    case Qt::Key_Insert:
        if (control)
            return just(Copy);
        return just(shift ? Paste : Swallow);
    case Qt::Key_Return:
    case Qt::Key_Enter: return wantReturns ? just(NewLine) : MemoKeyAction{};
    case Qt::Key_Tab: return just(wantTabs && !control && !shift ? Tab : Swallow);
    case Qt::Key_Backtab: return just(Swallow);
    case Qt::Key_F10:
        // The Menu key comes as a context menu event from the platform.
        return shift && !control ? just(ContextMenu) : MemoKeyAction{};
    default: break;
    }

    // Ctrl+Alt skips the shortcuts and falls through to the typing test, so a character produced
    // with AltGr on the V key does not paste.
    if (control && !alt) {
        switch (event.key()) {
        case Qt::Key_Z: return just(shift ? Redo : Undo);
        case Qt::Key_Y: return just(Redo);
        case Qt::Key_A: return just(SelectAll);
        case Qt::Key_C: return just(Copy);
        case Qt::Key_X: return just(Cut);
        case Qt::Key_V: return just(Paste);
        default: return {};
        }
    }
    return typable(event.text()) ? just(Type) : MemoKeyAction{};
}

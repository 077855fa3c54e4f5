#pragma once

#include "EditControl.h"

#include <functional>
#include <optional>
#include <string_view>

class QAccessibleEvent;
class QString;
class QWidget;

// Tells assistive technology what happened in a text area, so that a screen
// reader can follow typing: the text inserted, removed or replaced, the caret
// and the selection. Costs nothing while no assistive technology listens.
class MemoAnnouncer {
public:
    // Texts up to this many characters are compared whole when the place of a
    // change is unknown, and changes up to this many are sent as events;
    // larger ones are not.
    static constexpr EditControl::Offset wholeTextLimit = 1 << 20;

    MemoAnnouncer(QWidget& widget, EditControl& control);

    // Every text area's events go to sink instead of to QAccessible, whether
    // or not assistive technology is active; an empty sink ends that. For tests
    // on platforms without accessibility.
    static void setEventSink(std::function<void(QAccessibleEvent*)> sink);

    // Runs an edit whose changes lie within two bytes of the selection
    // (typing, Backspace, Delete, paste, cut) and reports exactly what changed.
    void localEdit(const std::function<void()>& edit);
    // Runs an edit that may change the text anywhere (undo, redo).
    void edit(const std::function<void()>& edit);
    // After a change of the control that none of the above made. Changes of
    // the text until the event loop runs again are announced together, as
    // what they changed between them: appending lines one by one is one
    // insertion. A move of the caret alone is announced at once.
    void controlChanged();
    bool editing() const;

private:
    struct Window {
        EditControl::Offset from;
        EditControl::Offset to;
    };
    void edit(std::optional<Window> window, const std::function<void()>& edit);
    void announceDifference(EditControl::Offset from, std::string_view before, std::string_view after) const;
    void announceText(EditControl::Offset from, const QString& removed, const QString& inserted) const;
    void announceCaretAndSelection() const;
    void announceOutsideChanges();
    void remember();
    static bool listening();
    static void send(QAccessibleEvent& event);

    QWidget& widget;
    EditControl& control;
    bool inEdit = false;
    bool outsideChangesQueued = false;
    // What was last announced.
    EditControl::Offset caret = 0;
    EditControl::Offset selStart = 0;
    EditControl::Offset selEnd = 0;
};

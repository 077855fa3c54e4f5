/*
 * Reports edits and caret moves by comparing the control's state with what was last announced. The
 * widget's own edits run through edit(), which copies a window of text beforehand and sends the
 * difference afterwards. Other changes reach controlChanged(), which leaves text changes to one
 * queued call. Both paths end in announceCaretAndSelection() followed by remember(), an order that
 * matters because the first compares against what the second stores.
 */
#include "MemoAnnouncer.h"

#include "MemoText.h"

#include <QAccessible>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>

using Offset = EditControl::Offset;

namespace {

// Shared by every announcer; an empty function means events go to QAccessible.
std::function<void(QAccessibleEvent*)>& eventSink()
{
    static std::function<void(QAccessibleEvent*)> sink;
    return sink;
}

}  // namespace

void MemoAnnouncer::setEventSink(std::function<void(QAccessibleEvent*)> sink)
{
    eventSink() = std::move(sink);
}

bool MemoAnnouncer::listening()
{
    return eventSink() || QAccessible::isActive();
}

void MemoAnnouncer::send(QAccessibleEvent& event)
{
    if (eventSink())
        eventSink()(&event);
    else
        QAccessible::updateAccessibility(&event);
}

MemoAnnouncer::MemoAnnouncer(QWidget& widget, EditControl& control)
    : widget(widget)
    , control(control)
{
    remember();
}

bool MemoAnnouncer::editing() const
{
    return inEdit;
}

// A selection too large to send goes unannounced, as any change too large.
void MemoAnnouncer::localEdit(const std::function<void()>& edit)
{
    // Two bytes on either side cover a whole CR LF pair. With the caret at 10 the window is [8,
    // 12), so a Backspace that removes a line break at 8 and 9 still lies inside it.
    const Window window{control.selStart() - 2, control.selEnd() + 2};
    this->edit(window.to - window.from <= wholeTextLimit ? std::optional<Window>(window) : std::nullopt, edit);
}

void MemoAnnouncer::edit(const std::function<void()>& edit)
{
    if (control.textLength() <= wholeTextLimit)
        this->edit(std::optional<Window>({0, control.textLength()}), edit);
    else
        this->edit(std::nullopt, edit);
}

// window holds every byte the edit may change; none if that is unknown.
void MemoAnnouncer::edit(std::optional<Window> window, const std::function<void()>& edit)
{
    // Earlier outside changes are flushed first; otherwise they would mix with this edit's
    // difference and their offsets would refer to a text that no longer exists.
    announceOutsideChanges();
    const bool exact = listening() && window;
    const Offset from = window ? std::max<Offset>(window->from, 0) : 0;
    const Offset to = window ? std::min(window->to, control.textLength()) : 0;
    const std::string before = exact ? memotext::textBetween(control, from, to) : std::string();
    const Offset lengthBefore = control.textLength();
    {
        // Makes controlChanged() return early while the edit runs, and restores the old value even
        // if the edit throws.
        const QScopedValueRollback<bool> during(inEdit, true);
        edit();
    }
    if (exact) {
        // Discards the control's own record of this edit, which the call to
        // announceOutsideChanges() below would otherwise announce a second time.
        control.takeTextChange();
        // The window's end shifts by the growth of the text: typing one character in [8, 12) makes
        // it [8, 13).
        const Offset toAfter = to + control.textLength() - lengthBefore;
        if (toAfter - from <= wholeTextLimit)
            announceDifference(from, before, memotext::textBetween(control, from, toAfter));
    }
    // Without a window the control's record is still there, so the text change is announced from
    // it, subject to the same size limit.
    announceOutsideChanges();
}

void MemoAnnouncer::controlChanged()
{
    if (inEdit || outsideChangesQueued)
        return;
    if (!control.textChanged()) {
        announceCaretAndSelection();
        remember();
        return;
    }
    outsideChangesQueued = true;
    // The widget is the call's context, so Qt drops the call if the widget is destroyed before the
    // event loop gets to it.
    QMetaObject::invokeMethod(&widget, [this] { announceOutsideChanges(); }, Qt::QueuedConnection);
}

// As in Qt's own text fields, removed text is only known by its length.
void MemoAnnouncer::announceOutsideChanges()
{
    // Also reached directly from edit() while a queued call is pending; that later call then finds
    // only what changed in between.
    outsideChangesQueued = false;
    const std::optional<EditControl::TextChange> change = control.takeTextChange();
    if (change && listening() && std::max(change->removed, change->inserted) <= wholeTextLimit) {
        // Spaces stand in for the removed text, whose length is all the control's record gives.
        announceText(
            change->from, QString(static_cast<qsizetype>(change->removed), u' '),
            memotext::toUnicode(memotext::textBetween(control, change->from, change->from + change->inserted)));
    }
    announceCaretAndSelection();
    remember();
}

// before and after: the same stretch of text starting at from, before and after an edit.
void MemoAnnouncer::announceDifference(Offset from, std::string_view before, std::string_view after) const
{
    // Trims the common start and then the common end, leaving the smallest changed stretch. The
    // suffix may not reach into the prefix: for "aa" becoming "aaa" the prefix is 2 and the suffix
    // 0, so one "a" is reported as inserted at from + 2.
    const auto prefix = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first - before.begin());
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    announceText(from + static_cast<Offset>(prefix),
                 memotext::toUnicode(before.substr(prefix, before.size() - prefix - suffix)),
                 memotext::toUnicode(after.substr(prefix, after.size() - prefix - suffix)));
}

void MemoAnnouncer::announceText(Offset from, const QString& removed, const QString& inserted) const
{
    if (removed.isEmpty() && inserted.isEmpty())
        return;
    const int position = static_cast<int>(from);
    const int cursor = static_cast<int>(control.caret());
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(&widget, position, inserted);
        event.setCursorPosition(cursor);
        send(event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(&widget, position, removed);
        event.setCursorPosition(cursor);
        send(event);
    } else {
        QAccessibleTextUpdateEvent event(&widget, position, removed, inserted);
        event.setCursorPosition(cursor);
        send(event);
    }
}

void MemoAnnouncer::announceCaretAndSelection() const
{
    if (!listening())
        return;
    const bool hadSelection = selStart != selEnd;
    // A bare caret move also changes selStart and selEnd, so the event needs a selection now or
    // before. Testing the old one lets a collapsing selection be reported too.
    if ((control.hasSelection() || hadSelection) && (control.selStart() != selStart || control.selEnd() != selEnd)) {
        QAccessibleTextSelectionEvent event(&widget, static_cast<int>(control.selStart()),
                                            static_cast<int>(control.selEnd()));
        event.setCursorPosition(static_cast<int>(control.caret()));
        send(event);
    }
    if (control.caret() != caret) {
        QAccessibleTextCursorEvent event(&widget, static_cast<int>(control.caret()));
        send(event);
    }
}

void MemoAnnouncer::remember()
{
    caret = control.caret();
    selStart = control.selStart();
    selEnd = control.selEnd();
}

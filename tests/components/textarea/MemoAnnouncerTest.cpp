/*
 * Checks which accessibility events a memo sends when its text or caret changes, and in what
 * order. A sink set on MemoAnnouncer receives the events, and describe turns each into a short
 * string, so that a whole sequence can be compared with a list. The sink is shared by all memos
 * and refers to a local vector, so each use ends by setting an empty one. Changes from outside
 * wait for the event loop or for the next typing, and the tests control that moment themselves.
 */
#include "MemoAnnouncer.h"

#include "DescriptionText.h"
#include "ExpectedTexts.h"
#include "Memo.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// "+0 a" inserted, "~0 ab>x" replaced, "-1 b" removed, "caret 3".
std::string describe(const QAccessibleEvent* event)
{
    // The type decides which subclass the event really is, so each cast holds only within its
    // case. Unexpected kinds become "other" and so show up in the comparison instead of being
    // dropped.
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto* insert = static_cast<const QAccessibleTextInsertEvent*>(event);
        return "+" + std::to_string(insert->changePosition()) + " " + insert->textInserted().toStdString();
    }
    case QAccessible::TextRemoved: {
        const auto* remove = static_cast<const QAccessibleTextRemoveEvent*>(event);
        return "-" + std::to_string(remove->changePosition()) + " " + remove->textRemoved().toStdString();
    }
    case QAccessible::TextUpdated: {
        const auto* update = static_cast<const QAccessibleTextUpdateEvent*>(event);
        return "~" + std::to_string(update->changePosition()) + " " + update->textRemoved().toStdString() + ">"
               + update->textInserted().toStdString();
    }
    case QAccessible::TextCaretMoved:
        return "caret " + std::to_string(static_cast<const QAccessibleTextCursorEvent*>(event)->cursorPosition());
    default: return "other " + std::to_string(event->type());
    }
}

using expected::templateText;

// Changes made to the control from outside the text area (the New menu's
// template, a load) reach a screen reader as one event of what they changed,
// once the event loop runs, whatever steps made them. A caret placed before
// the text changes is announced at once.
TEST(MemoAnnouncer, changesFromOutsideAreOneEventOfWhatChanged)
{
    // The template is 99 characters long: on an empty text the caret ends at 99, after "abc" at 3
    // + 99 = 102. Removed text appears as blanks, one for each character of the old text, so "alt"
    // becomes three blanks after the separating one.
    const struct {
        const char* name;
        std::string before;
        std::function<void(EditControl&)> change;
        std::vector<std::string> events;
    } cases[] = {
        {"the template on an empty text",
         "",
         [](EditControl& c) { appendTemplate(c); },
         {"+0 " + templateText, "caret 99"}},
        {"the template after a line",
         "abc",
         [](EditControl& c) { appendTemplate(c); },
         {"caret 3", "+3 " + templateText, "caret 102"}},
        {"a line put in the middle and another at the end",
         "ab\r\ncd",
         [](EditControl& c) {
             // X at 2 turns the 6 characters into 7, so the end is then 7, where Y goes. The
             // single event spans both edits: from offset 2 the old 4 characters, CR LF and "cd",
             // give way to "X", CR LF and "cdY", and the caret ends at 8.
             c.select(2, 2);
             c.replaceSel("X");
             c.select(7, 7);
             c.replaceSel("Y");
         },
         {"caret 2", "~2     >X\r\ncdY", "caret 8"}},
        {"a new text: the old one is known by its length",
         "alt",
         [](EditControl& c) { c.setText("neu"); },
         {"~0    >neu"}},
        {"emptied", "alt", [](EditControl& c) { clearDescription(c); }, {"-0    "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemo memo;
        memo.control().setText(c.before);
        memo.control().select(0, 0);
        // Lets the announcements of the starting text go out before the sink is set, so that they
        // do not end up in the recorded list.
        QCoreApplication::processEvents();
        std::vector<std::string> events;
        MemoAnnouncer::setEventSink([&](QAccessibleEvent* event) { events.push_back(describe(event)); });
        c.change(memo.control());
        // Caret events begin with 'c' and may come at once; anything else here would be text
        // announced too early.
        EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e[0] != 'c'; }), 0)
            << "text announced before the event loop ran";
        QCoreApplication::processEvents();
        // Reset before the vector goes out of scope, since the sink holds a reference to it.
        MemoAnnouncer::setEventSink({});
        EXPECT_EQ(events, c.events);
    }
}

TEST(MemoAnnouncer, anOutsideChangeIsAnnouncedBeforeTheTypingThatFollowsIt)
{
    TMemo memo;
    std::vector<std::string> events;
    MemoAnnouncer::setEventSink([&](QAccessibleEvent* event) { events.push_back(describe(event)); });
    appendTemplate(memo.control());
    // No events are processed between the template and this key, so the typing itself has to bring
    // out the waiting announcement first. Otherwise "+99 x" would refer to a text that the screen
    // reader does not know yet.
    QTest::keyClicks(&memo, "x");
    MemoAnnouncer::setEventSink({});
    EXPECT_EQ(events, (std::vector<std::string>{"+0 " + templateText, "caret 99", "+99 x", "caret 100"}));
}

}  // namespace

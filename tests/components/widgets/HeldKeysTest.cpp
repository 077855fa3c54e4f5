/*
 * Checks that keys typed while a hold is in force reach the window afterwards in typing order,
 * behind a call posted before the release and ahead of a key typed while they are being handed on.
 * Text keys, the shortcut and the posted call all append to one list, so a single comparison
 * proves the whole sequence.
 */
#include "HeldKeys.h"

#include "GuiTest.h"

#include <QShortcut>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

TEST(HeldKeys, heldKeysComeInOrderAfterWhatWasPostedAndBeforeLaterKeys)
{
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    ASSERT_TRUE(GuiTest::showActive(window));
    QWindow* handle = window.windowHandle();
    QStringList order;
    GuiTest::TypedInto typed(window, order);
    bool typedDuringSave = false;
    QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), &window), &QShortcut::activated, [&] {
        order << QStringLiteral("save");
        // Read while the held keys are being handed on: it waits its turn.
        if (!typedDuringSave) {
            typedDuringSave = true;
            QTest::keyClick(handle, Qt::Key_C);
        }
    });

    HeldKeys held;
    held.hold();
    QTest::keyClick(handle, Qt::Key_A);
    QTest::keyClick(handle, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(handle, Qt::Key_B);
    EXPECT_EQ(order, QStringList()) << "held, the shortcut too";

    // A queued call runs only when the event loop turns, so finding it first shows that the keys
    // were not delivered from within letGo().
    QMetaObject::invokeMethod(&window, [&] { order << QStringLiteral("posted"); }, Qt::QueuedConnection);
    held.letGo();
    QTest::qWait(50);
    EXPECT_EQ(order, QStringList({QStringLiteral("posted"), QStringLiteral("a"), QStringLiteral("save"),
                                  QStringLiteral("b"), QStringLiteral("c")}));

    QTest::keyClick(handle, Qt::Key_D);
    EXPECT_EQ(order.last(), QStringLiteral("d")) << "no longer held";
}

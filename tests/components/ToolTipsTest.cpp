/*
 * Checks where a tool tip is placed and when it appears and goes. Placement is tested as plain
 * arithmetic on rectangles; the other tests move the pointer over a small window and watch the
 * ToolTips object of TApplication. That object outlives a single test, so SetUp moves the pointer
 * away from both child widgets and cancels any tip.
 */
#include "Application.h"
#include "GuiTest.h"
#include "ToolTips.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(ToolTipPlacement, BelowTheControlAndBackOnTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    struct Case {
        const char* where;
        QRect control;
        QSize tip;
        QRect screen;
        QPoint expected;
    };
    // A tip at x = 760 would end at 840, so it moves left to 800 - 80 = 720. One below a control
    // ending at 590 would start at 596 and end at 614, so it moves up to 600 - 18 = 582.
    const Case cases[] = {
        {"plain: left edges line up, 6 px below", {100, 100, 46, 41}, {80, 18}, screen, {100, 147}},
        {"past the right edge", {760, 100, 40, 40}, {80, 18}, screen, {720, 146}},
        {"past the lower edge", {100, 570, 40, 20}, {80, 18}, screen, {100, 582}},
        {"past both", {790, 590, 10, 10}, {80, 18}, screen, {720, 582}},
        {"second screen to the right", {1700, 100, 40, 40}, {80, 18}, {1600, 0, 200, 300}, {1700, 146}},
        {"tip wider than the screen starts at its left edge", {10, 10, 10, 10}, {900, 18}, screen, {0, 26}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolTips::placeTip(c.control, c.tip, c.screen), c.expected) << c.where;
}

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(100, 100, 300, 150);
        button->setGeometry(10, 5, 56, 41);
        // Plain widgets will do, since the hint is given by dynamic properties. Only the part
        // before "|" is expected in the tip.
        button->setProperty("ShowHint", true);
        button->setProperty("Hint", QStringLiteral("Datei öffnen|Öffnet eine Beschreibung"));
        silent->setGeometry(100, 5, 56, 41);
        silent->setProperty("ShowHint", false);
        silent->setProperty("Hint", QStringLiteral("Kein Tipp"));
        ASSERT_TRUE(GuiTest::showActive(window));
        GuiTest::movePointer(window.mapToGlobal(QPoint(200, 120)));
        tips().cancel();
    }

    static ToolTips& tips() { return TApplication::instance()->toolTips(); }

    QWidget window;
    QWidget* button = new QWidget(&window);
    QWidget* silent = new QWidget(&window);
};

TEST_F(ToolTipTest, ShowsTheShortHintBelowTheControlAndHidesOnAKey)
{
    GuiTest::movePointer(button->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([] { return tips().isShown(); }, 3000));
    EXPECT_EQ(tips().shownText(), QStringLiteral("Datei öffnen"));
    // The button is 41 high and the gap is 6.
    EXPECT_EQ(tips().window()->pos(), button->mapToGlobal(QPoint(0, 41 + 6)));

    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_FALSE(tips().isShown());
}

TEST_F(ToolTipTest, HidesOnAMouseButtonAndWhenThePointerLeaves)
{
    const std::function<void()> endings[] = {
        [this] { QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); },
        [this] { GuiTest::movePointer(window.mapToGlobal(QPoint(200, 120))); },
    };
    for (const auto& end : endings) {
        // The second round starts with the pointer on the button; leaving first makes the next
        // move enter it again.
        GuiTest::movePointer(window.mapToGlobal(QPoint(200, 120)));
        GuiTest::movePointer(button->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitFor([] { return tips().isShown(); }, 3000));
        end();
        EXPECT_FALSE(tips().isShown());
        // Ends the press of the first case, so that no button stays down for the next one.
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    }
}

TEST_F(ToolTipTest, NoTipWhereShowHintIsOffAndNeverQtsOwn)
{
    GuiTest::movePointer(silent->mapToGlobal(QPoint(20, 20)));
    // Waits past the delay, so a tip that was wrongly due would be up by now.
    GuiTest::runEventLoop(ToolTips::showDelayMs + 200);
    EXPECT_FALSE(tips().isShown());

    button->setToolTip(QStringLiteral("Qt"));
    // The event is sent directly, without waiting for Qt's own tip timer.
    QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), button->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(button, &help);
    EXPECT_FALSE(QToolTip::isVisible());
}

}

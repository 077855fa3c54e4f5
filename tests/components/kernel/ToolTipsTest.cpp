/*
 * Checks where a control's hint appears as a tool tip, what brings it up and takes it down, and
 * how long it waits. Small controls with a hint and a switch stand in a real window; most tests
 * move the pointer over them and watch the application's shared ToolTips object. As that object
 * outlives each test, the fixture first parks the pointer on an empty spot and cancels what is
 * left over. The test of the delays instead calls an instance of its own directly, so that each
 * delay can be read as soon as it is chosen.
 */
#include "ToolTips.h"
#include "Application.h"
#include "GuiTest.h"
#include "HintControl.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A control with a hint and a tool-tip switch, as our components have them.
class TipControl : public QWidget, public THintControl {
public:
    TipControl(QWidget* parent, const QString& hint, bool showHint)
        : QWidget(parent)
        , m_hint(hint)
        , m_showHint(showHint)
    {
    }
    QString hint() const override { return m_hint; }
    bool showHint() const override { return m_showHint; }

private:
    QString m_hint;
    bool m_showHint;
};

// Pure geometry, no window needed. A control at y 100, 41 high, puts the tip at 100 + 41 + 6 =
// 147. An 80 by 18 tip that would leave the 800 by 600 screen is moved back to x 800 - 80 = 720 or
// y 600 - 18 = 582.
TEST(ToolTipPlacement, belowTheControlAndBackOnTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    struct Case {
        const char* where;
        QRect control;
        QSize tip;
        QRect screen;
        QPoint expected;
    };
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
        // The three controls sit in a row that ends at x 186 and y 46, so (200, 120) is free
        // window area: the tests use it as the place without a tip.
        window.setGeometry(100, 100, 300, 150);
        button->setGeometry(10, 5, 56, 41);
        other->setGeometry(70, 5, 56, 41);
        silent->setGeometry(130, 5, 56, 41);
        ASSERT_TRUE(GuiTest::showActive(window));
        GuiTest::movePointer(window.mapToGlobal(QPoint(200, 120)));
        // Comes after the pointer has been parked, so that a tip or a running delay from the test
        // before is gone when the test body starts.
        tips().cancel();
    }

    static ToolTips& tips() { return TApplication::instance()->toolTips(); }

    // Declared before the controls: their initializers take its address as parent, and its
    // destructor deletes them.
    QWidget window;
    // The part before the bar is the short hint that the tip shows; the part after it must not
    // appear there.
    TipControl* button = new TipControl(&window, QStringLiteral("Datei öffnen|Öffnet eine Beschreibung"), true);
    TipControl* other = new TipControl(&window, QStringLiteral("Datei speichern"), true);
    TipControl* silent = new TipControl(&window, QStringLiteral("Kein Tipp"), false);
};

TEST_F(ToolTipTest, showsTheShortHintBelowTheControlAndHidesOnAKey)
{
    GuiTest::movePointer(button->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([] { return tips().isShown(); }, 3000));
    EXPECT_EQ(tips().shownText(), QStringLiteral("Datei öffnen"));
    // The control is 41 high and the gap is 6, so the tip's corner lies at (0, 47) in the
    // control's coordinates.
    EXPECT_EQ(tips().window()->pos(), button->mapToGlobal(QPoint(0, 41 + 6)));

    // The key goes to the window, not to the control under the pointer, and the tip has to be gone
    // at once, without a wait.
    QTest::keyClick(&window, Qt::Key_A);
    EXPECT_FALSE(tips().isShown());
}

TEST_F(ToolTipTest, hidesOnAMouseButtonAndWhenThePointerLeaves)
{
    const std::function<void()> endings[] = {
        [this] { QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); },
        [this] { GuiTest::movePointer(window.mapToGlobal(QPoint(200, 120))); },
    };
    for (const auto& end : endings) {
        // In the second round the pointer still rests on the button from the first. Leading it
        // away makes the next move enter the button again.
        GuiTest::movePointer(window.mapToGlobal(QPoint(200, 120)));
        GuiTest::movePointer(button->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitFor([] { return tips().isShown(); }, 3000));
        end();
        EXPECT_FALSE(tips().isShown());
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    }
}

TEST_F(ToolTipTest, noTipWhereShowHintIsOffAndNeverQtsOwn)
{
    GuiTest::movePointer(silent->mapToGlobal(QPoint(20, 20)));
    // An absent tip gives nothing to wait for, so the test lets the full delay and a margin of 200
    // ms pass before it looks.
    GuiTest::runEventLoop(ToolTips::showDelayMs + 200);
    EXPECT_FALSE(tips().isShown());

    // Qt's own tip needs a text to show. With one set, and with the event that Qt uses to ask for
    // a tip, the check below has something to rule out.
    button->setToolTip(QStringLiteral("Qt"));
    QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), button->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(button, &help);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(ToolTipTest, waitsHalfASecondButOnlyFiftyMillisecondsFromTheTipShownAndNotCancelled)
{
    // A private instance driven directly, so each choice of delay can be read
    // before its timer runs out, however slow the machine.
    ToolTips own;
    const auto shown = [&own] { return QTest::qWaitFor([&own] { return own.isShown(); }, 3000); };
    // The limit of 5 s has to exceed the 2.5 s that a tip stays up, as one step waits for it to
    // time out.
    const auto hidden = [&own] { return QTest::qWaitFor([&own] { return !own.isShown(); }, 5000); };
    // Each step starts from the state that the one before it left, so their order matters: the
    // short delay is expected only where the previous tip is still showing.
    const struct {
        const char* step;
        std::function<void()> before;    // ends the tip before the pointer moves on, if set
        TipControl* to;
        int delay;
    } steps[] = {
        {"first tip", nullptr, button, 500},
        {"straight on from the tip shown", nullptr, other, 50},
        {"after the pointer left for a place without a tip", [&own] { own.pointerOver(nullptr); }, button, 500},
        {"straight on again", nullptr, other, 50},
        {"after a key or mouse button", [&own] { own.cancel(); }, button, 500},
        {"after the tip timed out", [&hidden] { ASSERT_TRUE(hidden()); }, other, 500},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (step.before) {
            step.before();
            // Also catches a failed wait inside the step's own function, where ASSERT_TRUE leaves
            // just the lambda and not the test.
            EXPECT_FALSE(own.isShown());
        }
        own.pointerOver(step.to);
        EXPECT_EQ(own.pendingShowDelay(), step.delay);
        ASSERT_TRUE(shown());
        // Takes the text up to the first bar; a hint without a bar is expected whole.
        EXPECT_EQ(own.shownText(), step.to->hint().section(QLatin1Char('|'), 0, 0));
        EXPECT_EQ(own.shownTime(), 2500) << "a tip stays up for 2.5 s";
    }
    own.cancel();
}

// The rule of the private instance again, this time by real pointer moves through the
// application's object. The delay is read straight after the last move, while the tip is still
// pending.
TEST_F(ToolTipTest, pointerBackFromAPlaceWithoutATipWaitsTheFullDelay)
{
    GuiTest::movePointer(button->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([] { return tips().isShown(); }, 3000));
    GuiTest::movePointer(window.mapToGlobal(QPoint(200, 120)));
    EXPECT_FALSE(tips().isShown());
    GuiTest::movePointer(other->mapToGlobal(QPoint(20, 20)));
    EXPECT_EQ(tips().pendingShowDelay(), 500);
}

}  // namespace

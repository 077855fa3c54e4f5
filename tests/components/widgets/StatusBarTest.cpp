/*
 * Checks how a status bar divides its width among panels, when it repaints, what it reports for a
 * bad index, and how text reaches a panel through the display interface. Panels are added in order
 * and addressed by an index from 0. The repaint test needs a shown bar whose first paints are over
 * before counting starts; the others work on a bar that is never shown.
 */
#include "StatusBar.h"
#include "Exceptions.h"
#include "GuiTest.h"
#include "StatusPanelDisplay.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StatusBarPanels, eachEndsAtTheSumOfWidthsAndTheLastAtTheBarsEnd)
{
    struct Case {
        std::vector<int> widths;
        std::vector<std::pair<int, int>> spans;     // left, right
    };
    // The last panel's own width does not count: it is stretched or cut to the bar's 362 pixels,
    // whether it asked for 50 or 500.
    const Case cases[] = {
        {{80, 50}, {{0, 80}, {80, 362}}},
        {{80, 500}, {{0, 80}, {80, 362}}},
        {{10, 20, 30}, {{0, 10}, {10, 30}, {30, 362}}},
        {{50}, {{0, 362}}},
    };
    for (const Case& c : cases) {
        TStatusBar bar;
        bar.setGeometry(0, 285, 362, 23);
        for (int width : c.widths)
            bar.addPanel(width);
        for (int i = 0; i < int(c.spans.size()); ++i) {
            const QRect r = bar.panelRect(i);
            // QRect::right() is left + width - 1, so the end is computed here to make one panel's
            // end equal the next one's start.
            EXPECT_EQ(std::make_pair(r.left(), r.left() + r.width()), c.spans[i]) << "panel " << i;
        }
    }
}

// Returning false lets each event go on to the bar, so counting does not change how it paints.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(StatusBarPanels, settingTheShownTextDoesNothing)
{
    TStatusBar bar;
    bar.resize(362, 23);
    bar.addPanel(80, Qt::AlignHCenter);
    bar.addPanel(50);
    bar.setPanelText(0, QStringLiteral("1: 1"));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Lets the paints caused by showing the bar run out before the counter is installed.
    GuiTest::runEventLoop(30);
    PaintCounter counter;
    bar.installEventFilter(&counter);

    bar.setPanelText(0, QStringLiteral("1: 1"));
    GuiTest::runEventLoop(30);
    EXPECT_EQ(counter.paints, 0);

    bar.setPanelText(0, QStringLiteral("2: 1"));
    GuiTest::runEventLoop(30);
    // How many paints one change causes is left open; it has to be at least one.
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(bar.panelText(0), QStringLiteral("2: 1"));
    EXPECT_EQ(bar.panelText(1), QString());
}

TEST(StatusBarPanels, aMissingPanelIsAGermanError)
{
    TStatusBar bar;
    bar.addPanel(80);
    // The bar has the single index 0, so these are the nearest bad values on either side.
    for (int index : {-1, 1}) {
        EXPECT_THROW(bar.setPanelText(index, QStringLiteral("x")), EInvalidOperation) << index;
        try {
            bar.panelText(index);
            ADD_FAILURE() << "no error for panel " << index;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Die Statusleiste hat kein Feld " + std::to_string(index));
        }
    }
}

TEST(StatusBarPanels, theCoreWritesOnePanelThroughTheDisplay)
{
    TStatusBar bar;
    bar.addPanel(80, Qt::AlignHCenter);
    bar.addPanel(50);
    bar.setPanelText(1, QStringLiteral(" Neue Datei"));
    TStatusPanelDisplay position(bar, 0);
    // The text is set through the base interface, which knows neither the bar nor the panel index.
    PositionDisplay& display = position;
    display.setText("12: 3");
    EXPECT_EQ(bar.panelText(0), QStringLiteral("12: 3"));
    EXPECT_EQ(bar.panelText(1), QStringLiteral(" Neue Datei"));
    // The umlaut would come out wrong if the std::string were not decoded as UTF-8.
    display.setText("Zeilenlänge");
    EXPECT_EQ(bar.panelText(0), QStringLiteral("Zeilenlänge"));
}

}  // namespace

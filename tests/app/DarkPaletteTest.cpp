// A dark desktop palette reaches the toolbar, its buttons, the status bar and
// the about dialog: every colour comes from a palette role.
#include "Unit1.h"

#include "Fonts.h"
#include "GuiTest.h"
#include "Panel.h"
#include "RxSpeedButton.h"
#include "StatusBar.h"
#include "about.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The colours differ from one another, so an exact match on a background or bevel pixel shows
// which palette role was painted.
const QColor window(32, 32, 36);
const QColor windowText(230, 230, 220);
const QColor button(48, 48, 52);
const QColor buttonText(240, 240, 200);
const QColor light(90, 90, 96);
const QColor dark(10, 10, 12);

QPalette darkPalette()
{
    // setColor without a colour group sets the role for active, inactive and disabled widgets
    // alike, so the result does not depend on which window is active.
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, windowText);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, buttonText);
    palette.setColor(QPalette::Light, light);
    palette.setColor(QPalette::Dark, dark);
    palette.setColor(QPalette::Base, QColor(20, 20, 20));
    palette.setColor(QPalette::Text, QColor(220, 220, 220));
    return palette;
}

// Smoothed text reaches its own colour only nearly.
bool near(const QColor& a, const QColor& b)
{
    // Adds up the differences of the three channels. Against windowText, (220, 225, 200) gives 10
    // + 5 + 20 = 35 and counts as near; the window colour gives 198 + 198 + 184 = 580 and does
    // not.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
}

// Colours of a rectangle of the image: the most common one (the background)
// and whether text in about the given colour is drawn on it.
struct Area {
    QColor background;
    bool hasText = false;
};

// Goes over the rectangle once, counting each colour and noting whether a pixel comes near the
// text colour. The rectangle must hold at least one pixel, because the search for the most common
// colour starts from the first entry.
Area look(const QImage& image, const QRect& rect, const QColor& text)
{
    QMap<QRgb, int> counts;
    Area area;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // Forces the pixel opaque, so that pixels differing only in alpha are counted as one
            // colour.
            const QRgb pixel = image.pixel(x, y) | 0xff000000;
            ++counts[pixel];
            area.hasText = area.hasText || near(QColor(pixel), text);
        }
    auto most = counts.begin();
    // The comparison is strict and a QMap is sorted by key, so on a tie the lowest colour value
    // wins.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most.value())
            most = it;
    area.background = QColor(most.key());
    return area;
}

// The palette belongs to the whole application. Each test saves it, sets the dark one and puts the
// saved one back, so tests running later in the same process are not affected.
class DarkPaletteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerWindowsFonts(); }
    void SetUp() override
    {
        saved = QApplication::palette();
        QApplication::setPalette(darkPalette());
    }
    void TearDown() override { QApplication::setPalette(saved); }

    QPalette saved;
};

TEST_F(DarkPaletteTest, toolbarButtonsAndStatusBarTakeTheirColorsFromThePalette)
{
    TForm1 form;
    ASSERT_TRUE(GuiTest::showActive(form));
    // Gives the position panel some text, without which the search for the text colour there could
    // find nothing.
    form.StatusBar1->setPanelText(0, QStringLiteral("12: 34"));
    const QImage image = form.grab().toImage();

    // The rectangles are cut in from the edges of their controls so that bevels and neighbouring
    // panels stay out of the count.
    const struct {
        const char* what;
        QRect rect;
        QColor background;
        QColor text;            // invalid: no text to look for
    } areas[] = {
        {"toolbar between New and Open", {57, 5, 7, 41}, window, {}},
        {"Save button with its caption", form.RxSpeedButton3->geometry().adjusted(1, 1, -1, -1), button, buttonText},
        {"position panel", form.StatusBar1->geometry().adjusted(2, 4, -290, -2), window, windowText},
        {"hint panel", form.StatusBar1->geometry().adjusted(84, 4, -2, -2), window, windowText},
    };
    for (const auto& area : areas) {
        SCOPED_TRACE(area.what);
        // Areas without a text colour pass black merely to have a valid argument; their hasText is
        // not looked at.
        const Area seen = look(image, area.rect, area.text.isValid() ? area.text : QColor(Qt::black));
        EXPECT_EQ(seen.background, area.background);
        if (area.text.isValid()) {
            EXPECT_TRUE(seen.hasText);
        }
    }
    EXPECT_EQ(image.pixelColor(0, 0), dark) << "the toolbar's outer bevel is lowered";
    EXPECT_EQ(image.pixelColor(1, 1), light) << "and its inner one raised";
}

TEST_F(DarkPaletteTest, aboutDialogTextsAndPanelFollowThePalette)
{
    TAboutBox box;
    // The box is created directly and not through TAbout::Execute, so the test supplies the
    // caption itself.
    box.Version->setCaption(QStringLiteral("Version 1.00"));
    box.show();
    // The assertion ends the test if the window does not appear, before any pixels are judged.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QImage image = box.grab().toImage();
    // The label's geometry is relative to the panel, while the image covers the whole dialog, so
    // the panel's position is added.
    const QRect version = box.Version->geometry().translated(box.Panel1->pos());
    const Area seen = look(image, version, windowText);
    EXPECT_EQ(seen.background, window);
    EXPECT_TRUE(seen.hasText);
    EXPECT_EQ(image.pixelColor(box.Panel1->pos() + QPoint(150, 150)), window);
}

}  // namespace

/*
 * Runs the about dialog and checks it while it is on screen: its texts and their fallbacks, its
 * layout, the clipping of long texts, its lifetime and the ways to close it. A test sets
 * properties on a TAbout and hands executeAndLook a callback; Execute then blocks in the dialog
 * until the callback, or the OK click after it, has closed it. Checks on the dialog belong in the
 * callback, as the dialog is freed by the time Execute returns. The tests share one application
 * object, whose title and icon SetUp puts back.
 */
#include "about.h"
#include "aboutbox.h"

#include "Application.h"
#include "Fonts.h"
#include "GuiTest.h"
#include "Label.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives the tests a known application title and icon, both of which show up in the dialog, and a
// way to run checks inside its modal loop.
class AboutTest : public ::testing::Test {
protected:
    // Label sizes and painted pixels are compared below, so the fonts must be there before the
    // first dialog lays out its text.
    static void SetUpTestSuite() { registerWindowsFonts(); }

    void SetUp() override
    {
        // Set again for each test, as the first one changes the title while it runs and an empty
        // program name falls back to it.
        TApplication::instance()->setTitle(QStringLiteral("Kladdo"));
        // A single colour is easy to recognise: the layout test reads the middle pixel, 16, 16,
        // back from Image1 and expects red.
        QPixmap red(32, 32);
        red.fill(Qt::red);
        TApplication::instance()->setWindowIcon(QIcon(red));
    }

    // Runs Execute; look runs with the dialog on screen. Whatever look
    // leaves open is closed with OK, so a failed check cannot hang the test.
    static bool executeAndLook(TAbout& about, const std::function<void(TAboutBox&)>& look)
    {
        // Registered before Execute, which does not return until the dialog is closed. The
        // callback may hold about by reference, as Execute runs within this call.
        GuiTest::whenModalShown([&about, look] {
            // The cast gives null when another kind of window, or none, is modal; look is then
            // skipped, as it needs a dialog to refer to.
            TAboutBox* dialog = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            EXPECT_EQ(dialog, about.box.data());
            if (!dialog)
                return;
            look(*dialog);
            // If look has closed the dialog itself there is nothing left to click, and Execute's
            // result comes from that way of closing.
            if (dialog->isVisible())
                dialog->OKButton->click();
        });
        return about.Execute();
    }
};

// The QColor made from a QRgb ignores its alpha, so two pixels are equal here when their red,
// green and blue are.
QColor pixelAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// True when any pixel of the rectangle differs from the background.
bool hasInk(const QImage& image, const QRect& area, const QColor& background)
{
    // QRect's bottom and right are inclusive, hence <=: an area 7 high from row 162 covers rows
    // 162 to 168.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pixelAt(image, x, y) != background)
                return true;
    return false;
}

}  // namespace

TEST_F(AboutTest, showsTheTextsWithTitleAndVersionFallbacks)
{
    struct Case {
        const char* title;
        const char* programname;
        const char* programVersion;
        const char* extrainfo;
        const char* name;
        const char* version;
        const char* described;  // for a screen reader, which reads only longer texts by themselves
    };
    // An empty text takes its fallback, but a single blank counts as a text and stays. The
    // description leaves out empty and blank parts, joins the rest with commas and resolves
    // ampersands: "Tom && &Jerry" keeps its caption and is read as "Tom & Jerry".
    const Case cases[] = {
        {"Kladdo", "", "", "FREEWARE!", "Kladdo", "Version 1.00", "Kladdo, Version 1.00, FREEWARE!"},
        {"Umbenannt zur Laufzeit", "", "", "", "Umbenannt zur Laufzeit", "Version 1.00",
         "Umbenannt zur Laufzeit, Version 1.00"},
        {"Kladdo", " ", " ", " ", " ", " ", ""},
        {"Kladdo", "Mein Programm", "2.0 beta", "Nur für Freunde", "Mein Programm", "2.0 beta",
         "Mein Programm, 2.0 beta, Nur für Freunde"},
        {"Kladdo", "Tom && &Jerry", "&Version 3", "&&", "Tom && &Jerry", "&Version 3", "Tom & Jerry, Version 3, &"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.programname);
        // Must come before Execute, as the second row expects the name to follow a title changed
        // at run time.
        TApplication::instance()->setTitle(QString::fromUtf8(c.title));
        TAbout about;
        about.setProgramname(QString::fromUtf8(c.programname));
        about.setProgramVersion(QString::fromUtf8(c.programVersion));
        about.setExtrainfo(QString::fromUtf8(c.extrainfo));
        executeAndLook(about, [&c](TAboutBox& dialog) {
            EXPECT_EQ(dialog.Name->caption(), QString::fromUtf8(c.name));
            EXPECT_EQ(dialog.Version->caption(), QString::fromUtf8(c.version));
            EXPECT_EQ(dialog.Extrainfo->caption(), QString::fromUtf8(c.extrainfo));
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&dialog);
            EXPECT_EQ(face->role(), QAccessible::Dialog);
            EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Info"));
            EXPECT_EQ(face->text(QAccessible::Description), QString::fromUtf8(c.described));
            // A label's tie to another control would show up as a relation. The const_cast is
            // needed because the query takes a non-const QObject.
            for (const TLabel* label : dialog.findChildren<TLabel*>())
                EXPECT_TRUE(QAccessible::queryAccessibleInterface(const_cast<TLabel*>(label))->relations().isEmpty())
                    << label->objectName().toStdString();
        });
    }
}

TEST_F(AboutTest, dialogIsLaidOutAsDescribed)
{
    TAbout about;
    about.setExtrainfo(QStringLiteral("FREEWARE!"));
    executeAndLook(about, [](TAboutBox& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("AboutBox"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Info"));
        EXPECT_EQ(dialog.size(), QSize(309, 223));
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "not resizable";
        EXPECT_EQ(dialog.windowType(), Qt::Tool);
        EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        const QRect screen = dialog.screen()->geometry();
        // The length adds both axes, so 2 allows a pixel of rounding on each; a width of 309 has
        // no exact middle on a screen of even width.
        EXPECT_LE((dialog.frameGeometry().center() - screen.center()).manhattanLength(), 2) << "centred";

        struct Place {
            QWidget* control;
            QRect geometry;
        };
        // Places are relative to the parent. Those of the labels and the picture count from the
        // panel's corner, so Extrainfo at 90, 115 begins at 98, 123 in the dialog.
        const Place fixed[] = {
            {dialog.Panel1, {8, 8, 293, 173}},      {dialog.Label1, {5, 10, 81, 31}},
            {dialog.Label2, {5, 40, 81, 13}},       {dialog.Image1, {30, 80, 32, 32}},
            {dialog.Extrainfo, {90, 115, 196, 46}}, {dialog.OKButton, {119, 191, 75, 25}},
        };
        for (const Place& place : fixed)
            EXPECT_EQ(place.control->geometry(), place.geometry) << place.control->objectName().toStdString();

        // For these labels just the corner is fixed; the size depends on the text and its font.
        const QPoint corners[][2] = {{dialog.Copyright->pos(), {90, 18}},
                                     {dialog.Label3->pos(), {90, 35}},
                                     {dialog.Name->pos(), {90, 80}},
                                     {dialog.Version->pos(), {90, 95}}};
        for (const auto& corner : corners)
            EXPECT_EQ(corner[0], corner[1]);

        EXPECT_EQ(dialog.Label1->caption(), QStringLiteral("Oxel"));
        EXPECT_EQ(dialog.Label2->caption(), QStringLiteral("Software"));
        EXPECT_EQ(dialog.Label3->caption(), QStringLiteral("Oxel-Software"));
        EXPECT_EQ(dialog.OKButton->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog.Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(dialog.Label2->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        EXPECT_NEAR(dialog.Copyright->width(), 175, 15) << "the notice line";
        // Label3 holds a single line, so an equal height shows that the notice has not wrapped.
        EXPECT_EQ(dialog.Copyright->height(), dialog.Label3->height()) << "one line";

        // The picture is a copy of the application icon.
        EXPECT_EQ(dialog.Image1->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));

        EXPECT_TRUE(dialog.OKButton->isDefault());
        EXPECT_EQ(QApplication::focusWidget(), dialog.OKButton) << "OK takes the focus";
    });
}

TEST_F(AboutTest, longTextsAreCutAtTheirFields)
{
    TAbout about;
    about.setProgramname(QStringLiteral("Ein sehr langer Programmname, der nicht mehr in das Feld passt"));
    about.setExtrainfo(QStringLiteral("Dieser Hinweis ist viel zu lang für sein Feld und bricht an Wortgrenzen um, "
                                      "bis die vierte Zeile nur noch halb zu sehen ist und der Rest fehlt ganz."));
    executeAndLook(about, [](TAboutBox& dialog) {
        EXPECT_EQ(dialog.Name->pos(), QPoint(90, 80));
        // Both numbers are in panel coordinates. The label may be wider than the panel because a
        // child widget is clipped to its parent when painted.
        EXPECT_GT(dialog.Name->geometry().right(), dialog.Panel1->width()) << "the label grew past the field";
        EXPECT_EQ(dialog.Extrainfo->geometry(), QRect(90, 115, 196, 46));

        const QImage image = dialog.grab().toImage();
        // The panel ends at 8 + 293 = 301 and the dialog is 309 wide, so column 304 lies in the
        // bare margin and gives the background colour.
        const QColor face = pixelAt(image, 304, 100);
        // Turns panel coordinates into those of the image. The remark's field is 46 high; the
        // strip from 39 on is its last 7 rows, where the cut fourth line must show.
        const QPoint panel = dialog.Panel1->pos();
        // Right of the framed field, in the name's row, the dialog stays empty.
        EXPECT_FALSE(hasInk(image, QRect(panel.x() + 293, panel.y() + 80, 8, 13), face));
        // The remark fills its field down to the last, partly shown line, and
        // nothing shows below or right of it.
        EXPECT_TRUE(hasInk(image, QRect(panel.x() + 90, panel.y() + 115 + 39, 196, 7), face));
        // The field ends at 115 + 46 = 161 in a panel 173 high. Stopping 2 short of the panel's
        // lower edge leaves 10 rows, so its border is not taken for ink.
        EXPECT_FALSE(hasInk(image, QRect(panel.x() + 90, panel.y() + 115 + 46, 196, 173 - 2 - 161), face));
        // The field ends at 90 + 196 = 286, and 5 columns from there stop 2 short of the panel's
        // right edge at 293.
        EXPECT_FALSE(hasInk(image, QRect(panel.x() + 286, panel.y() + 115, 5, 46), face));
    });
}

TEST_F(AboutTest, eachExecuteShowsAFreshDialogWithTheTextsOfThatMoment)
{
    TAbout about;
    // A QPointer turns null when its object is destroyed, so it can tell a freed dialog from a
    // hidden one.
    QPointer<TAboutBox> first;
    about.setExtrainfo(QStringLiteral("erste"));
    executeAndLook(about, [&about, &first](TAboutBox& dialog) {
        first = &dialog;
        // Changed while the dialog is open: this one must keep the old text, and the second
        // Execute below must show the new one.
        about.setExtrainfo(QStringLiteral("zweite"));
        EXPECT_EQ(dialog.Extrainfo->caption(), QStringLiteral("erste")) << "a dialog on screen is not updated";
    });
    EXPECT_TRUE(first.isNull()) << "freed before Execute returned";
    EXPECT_TRUE(about.box.isNull());

    executeAndLook(about, [](TAboutBox& dialog) { EXPECT_EQ(dialog.Extrainfo->caption(), QStringLiteral("zweite")); });
}

TEST_F(AboutTest, everyWayOfClosingReturnsTrueAndEscDoesNothing)
{
    struct Way {
        const char* name;
        std::function<void(TAboutBox&)> close;
    };
    // Builds a closing step that sends the key to whichever widget has the focus when it runs. The
    // key is captured by value, as the step outlives this call.
    const auto key = [](Qt::Key k) { return [k](TAboutBox&) { QTest::keyClick(QApplication::focusWidget(), k); }; };
    const Way ways[] = {
        {"OK", [](TAboutBox& dialog) { QTest::mouseClick(dialog.OKButton, Qt::LeftButton); }},
        {"Return", key(Qt::Key_Return)},
        {"Enter", key(Qt::Key_Enter)},
        {"Space", key(Qt::Key_Space)},
        {"close box or Alt+F4", [](TAboutBox& dialog) { dialog.close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TAbout about;
        const bool result = executeAndLook(about, [&way](TAboutBox& dialog) {
            // Esc goes first in every round, so a dialog that it closed would fail here and not be
            // credited to the way under test.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible()) << "Esc closed the dialog";
            way.close(dialog);
            // Once this holds, executeAndLook does not click OK, and the result checked below
            // belongs to this way alone.
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_TRUE(result);
        EXPECT_TRUE(about.box.isNull());
    }
}

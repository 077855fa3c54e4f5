#include "Unit1.h"

#include "Application.h"
#include "EditControl.h"
#include "ExpectedTexts.h"
#include "FileDialogDriver.h"
#include "Fonts.h"
#include "GuiTest.h"
#include "Label.h"
#include "Memo.h"
#include "RxSpeedButton.h"
#include "StatusBar.h"
#include "about.h"
#include "aboutbox.h"

#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The main window as a native Wayland client. A headless compositor has no
// input devices, so the test drives the widgets in the process, through the
// same Qt event paths that the compositor's input would take. With no seat
// the compositor never gives a window the keyboard focus: nothing here waits
// for a window to become active, and keys go straight to their widget.

using namespace FileDialogDriver;

namespace {

// Names the file in the dialog that Execute() shows and confirms it; records
// the dialog's title. (Qt's line edit cannot take keys on a compositor
// without a seat: its input method asks the missing seat.)
void whenFileDialogShown(QString& title, const QString& path)
{
    GuiTest::whenModalShown([&title, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    });
}

class WaylandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerWindowsFonts();
        app().setTitle(QStringLiteral("Kladdo"));
    }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        app().setOnHint(nullptr);
        app().setMainForm(nullptr);
        form.reset();
    }

    static TApplication& app() { return *TApplication::instance(); }
    QWindow* window() const { return form->windowHandle(); }
    QPoint centreOf(const QWidget* control) const { return control->mapTo(form.get(), control->rect().center()); }
    std::string text() const { return form->Memo1->control().text(); }
    QString positionPanel() const { return form->StatusBar1->panelText(0); }
    QString hintPanel() const { return form->StatusBar1->panelText(1); }

    // A pointer motion as the compositor would report it; Wayland lets no
    // client put the pointer anywhere.
    void pointerAt(QPoint inWindow)
    {
        QTest::mouseMove(window(), inWindow);
        GuiTest::runEventLoop(30);
    }

    std::unique_ptr<TForm1> form;
};

}  // namespace

TEST_F(WaylandTest, startsWithItsSizeAndTextsAndTheCompositorPlacesIt)
{
    EXPECT_EQ(form->size(), QSize(362, 308));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kladdo"));
    EXPECT_EQ(positionPanel(), QStringLiteral("1: 1"));
    EXPECT_EQ(hintPanel(), QString::fromStdString(expected::notice));
    EXPECT_EQ(text(), "");
    // The window has a frame of the toolkit's own drawing here, and the
    // client area keeps its size inside it.
    EXPECT_EQ(form->geometry().size(), QSize(362, 308));
}

TEST_F(WaylandTest, typingTheTemplateAndTheCaretPanel)
{
    QTest::keyClicks(form->Memo1, QStringLiteral("Hallo Welt"));
    EXPECT_EQ(positionPanel(), QStringLiteral("1: 11"));

    QPoint menuCorner;
    QString chosen;
    GuiTest::whenModalShown([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        menuCorner = form->mapFromGlobal(menu->geometry().topLeft());
        chosen = menu->actions().at(1)->text();
        QTest::keyClick(menu, Qt::Key_M);
    });
    QTest::mousePress(window(), Qt::LeftButton, {}, centreOf(form->RxSpeedButton1));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, centreOf(form->RxSpeedButton1));
    QCoreApplication::processEvents();
    EXPECT_EQ(menuCorner, QPoint(9, 46)) << "the menu opens at client point 9, 46 of the window";
    EXPECT_EQ(chosen, QStringLiteral("&Mit Vorlage"));
    EXPECT_EQ(text(), "Hallo Welt" + expected::templateText);

    // The caret panel follows a key release and a click.
    QTest::keyClick(form->Memo1, Qt::Key_Up);
    EXPECT_EQ(positionPanel(), QStringLiteral("7: 1"));
    const QRect cell = form->Memo1->cellRect(1, 3);
    QTest::mouseClick(window(), Qt::LeftButton, {},
                      form->Memo1->viewport()->mapTo(form.get(), QPoint(cell.left() + 1, cell.center().y())));
    EXPECT_EQ(positionPanel(), QStringLiteral("2: 4"));
}

TEST_F(WaylandTest, saveAndOpenThroughTheirDialogsKeepTheExactBytes)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("FILE_ID.DIZ"));
    QTest::keyClicks(form->Memo1, QStringLiteral("Gr"));
    QTest::sendKeyEvent(QTest::Click, form->Memo1, Qt::Key_Udiaeresis, QStringLiteral("ü"), {});
    QTest::sendKeyEvent(QTest::Click, form->Memo1, Qt::Key_ssharp, QStringLiteral("ß"), {});
    QTest::keyClicks(form->Memo1, QStringLiteral("e"));
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    QTest::keyClicks(form->Memo1, QStringLiteral("Zeile 2"));

    QString title;
    whenFileDialogShown(title, saved);
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(form->RxSpeedButton3));
    EXPECT_EQ(title, QStringLiteral("Speichern unter"));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Gr\xfc\xdf"
                                         "e\r\nZeile 2"));

    QTest::keyClicks(form->Memo1, QStringLiteral(" weg"));
    whenFileDialogShown(title, saved);
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(form->RxSpeedButton2));
    EXPECT_EQ(title, QStringLiteral("Öffnen"));
    EXPECT_EQ(text(), "Gr\xfc\xdf"
                      "e\r\nZeile 2");
}

// Tool tips show only over the active window, which needs a seat: they are
// checked under X11 only.
TEST_F(WaylandTest, theHintPanelFollowsThePointer)
{
    const struct {
        const char* where;
        QPoint at;
        QString panel;
    } steps[] = {
        {"Save button", centreOf(form->RxSpeedButton3), QStringLiteral(" Datei speichern")},
        {"text area", centreOf(form->Memo1), QStringLiteral(" ")},
        {"Exit button", centreOf(form->RxSpeedButton5), QStringLiteral(" Programm beenden")},
    };
    for (const auto& step : steps) {
        pointerAt(step.at);
        EXPECT_EQ(hintPanel(), step.panel) << step.where;
    }
}

TEST_F(WaylandTest, theAboutDialogShowsItsTextsAndClosesOnReturn)
{
    QString shown;
    bool exposed = false;
    bool closedByReturn = false;
    GuiTest::whenModalShown([&] {
        auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        const auto closeAnyway = qScopeGuard([box] { box->close(); });
        exposed = QTest::qWaitForWindowExposed(box);
        shown = box->Name->caption() + " " + box->Extrainfo->caption() + " " + QString::number(box->width()) + "x"
                + QString::number(box->height());
        // The keys go where the focus would be if the compositor gave it.
        QTest::keyClick(box->OKButton, Qt::Key_Escape);
        QTest::keyClick(box->OKButton, Qt::Key_Return);
        closedByReturn = !box->isVisible();
    });
    QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(form->RxSpeedButton4));
    EXPECT_TRUE(exposed) << "the compositor never showed the dialog";
    EXPECT_EQ(shown, QStringLiteral("Kladdo FREEWARE! 309x223"));
    EXPECT_TRUE(closedByReturn);
    EXPECT_EQ(form->About1->box, nullptr);
}

TEST_F(WaylandTest, exitAndAltBEndTheProgramWithZero)
{
    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"Exit button", [this] { QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(form->RxSpeedButton5)); }},
        {"Alt+B", [this] { QTest::keyClick(form->Memo1, Qt::Key_B, Qt::AltModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        if (!form) {
            form = std::make_unique<TForm1>();
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        app().setMainForm(form.get());
        QTimer::singleShot(0, way.close);
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        safety.start(5000);
        EXPECT_EQ(app().run(), 0);
        EXPECT_FALSE(form->isVisible());
        app().setMainForm(nullptr);
        form.reset();
    }
}

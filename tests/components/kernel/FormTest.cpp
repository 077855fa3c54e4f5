/*
 * Checks where a form is placed, how it is created and framed, and how it runs as a modal dialog.
 * TTestForm takes its size and then hands its create handler to completeCreation, so the whole of
 * creation, a failure included, happens inside the constructor. Tests that open a modal window
 * register a GuiTest::whenModalShown callback beforehand, since the callback is what closes it
 * again.
 */
#include "Form.h"
#include "Application.h"
#include "Exceptions.h"
#include "GuiTest.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(FormCentring, halvesTheFreeSpaceAndNeverGoesNegative)
{
    struct Case {
        QSize screen;
        QSize window;
        QPoint expected;
    };
    // The first case gives (1024 - 370) / 2 = 327 and (768 - 335) / 2 = 216.5, cut to 216. Each
    // axis is held at 0 on its own: a screen width of 300 leaves -70 and so gives 0, while y stays
    // 216.
    const Case cases[] = {
        {{1024, 768}, {370, 335}, {327, 216}}, {{1025, 769}, {370, 335}, {327, 217}},    // integer halves round down
        {{640, 480}, {640, 480}, {0, 0}},      {{300, 200}, {370, 335}, {0, 0}},  // screen smaller than the window
        {{300, 768}, {370, 335}, {0, 216}},  // only narrower
        {{1024, 300}, {370, 335}, {327, 0}},  // only lower
    };
    for (const Case& c : cases)
        EXPECT_EQ(TForm::centredPosition(c.screen, c.window), c.expected)
            << c.screen.width() << "x" << c.screen.height() << " / " << c.window.width() << "x" << c.window.height();
}

// Stands in for a form with a description: setupUi's part is the resize.
class TTestForm : public TForm {
public:
    explicit TTestForm(bool failInCreate = false)
        : failInCreate(failInCreate)
    {
        // Has to precede completeCreation, which fixes the size the form has by then as both
        // minimum and maximum.
        resize(362, 308);
        completeCreation([this] { FormCreate(this); });
    }

    void FormCreate(QObject*)
    {
        // Set ahead of the throw, and createdFully behind it, so the pair tells a handler that ran
        // from one that finished.
        created = true;
        if (failInCreate)
            throw EInvalidOperation("Erzeugen fehlgeschlagen");
        createdFully = true;
    }

    bool failInCreate = false;
    bool created = false;
    bool createdFully = false;
};

TEST(FormCreation, fixesTheSizeFromTheDescriptionThenRunsOnCreate)
{
    TTestForm form;
    EXPECT_TRUE(form.createdFully);
    EXPECT_EQ(form.minimumSize(), QSize(362, 308));
    EXPECT_EQ(form.maximumSize(), QSize(362, 308));
}

TEST(FormCreation, aFailingOnCreateIsReportedAndCreationGoesOn)
{
    QString shown;
    GuiTest::whenModalShown([&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    TTestForm form(true);
    EXPECT_EQ(shown, QStringLiteral("Erzeugen fehlgeschlagen."));
    EXPECT_TRUE(form.created);
    EXPECT_FALSE(form.createdFully);
    // A throwing handler must not cost the form its fixed size.
    EXPECT_EQ(form.maximumSize(), QSize(362, 308));
}

TEST(FormFrame, fixedFrameWithoutMinimiseOrMaximise)
{
    struct Case {
        QString style;  // as a form description sets it
        TForm::TBorderStyle expected;
        Qt::WindowType kind;
    };
    const Case cases[] = {
        {"bsSingle", TForm::bsSingle, Qt::Window},
        {"bsToolWindow", TForm::bsToolWindow, Qt::Tool},
    };
    for (const Case& c : cases) {
        TTestForm form;
        ASSERT_TRUE(form.setProperty("BorderStyle", c.style));
        EXPECT_EQ(form.borderStyle(), c.expected);
        const Qt::WindowFlags flags = form.windowFlags();
        // Qt::Tool contains the Qt::Window bit, so the kind is compared under the type mask
        // instead of testing a single flag.
        EXPECT_EQ(flags & Qt::WindowType_Mask, c.kind);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    }
}

TEST(FormPosition, screenCenterCentresTheFramedWindowWhenShown)
{
    TTestForm form;
    // Starts off centre, so that the final position has to come from poScreenCenter.
    form.move(5, 5);
    form.setPosition(TForm::poScreenCenter);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->geometry();
    const QRect frame = form.frameGeometry();
    // The screen's geometry is in desktop coordinates, so its own corner is added for screens that
    // do not start at (0, 0).
    EXPECT_EQ(frame.topLeft(),
              screen.topLeft() + QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
}

TEST(FormShowModal, returnsTheModalResultAndReactivatesThePreviousWindow)
{
    QWidget mainWindow;
    mainWindow.resize(300, 200);
    ASSERT_TRUE(GuiTest::showActive(mainWindow));

    struct Case {
        const char* way;
        std::function<void(TForm&)> close;
        int expected;
    };
    // Only the first way sets a result; the other two just close the window and must yield
    // mrCancel.
    const Case cases[] = {
        {"OK button", [](TForm& f) { f.setModalResult(TForm::mrOk); }, TForm::mrOk},
        {"close()", [](TForm& f) { f.close(); }, TForm::mrCancel},
        {"close box", [](TForm& f) { f.windowHandle()->close(); }, TForm::mrCancel},
    };
    for (const Case& c : cases) {
        TTestForm dialog;
        bool modalOverAll = false;
        GuiTest::whenModalShown([&] {
            modalOverAll = QApplication::activeModalWidget() == &dialog
                           && dialog.windowModality() == Qt::ApplicationModal;
            c.close(dialog);
        });
        EXPECT_EQ(dialog.showModal(), c.expected) << c.way;
        EXPECT_TRUE(modalOverAll) << c.way;
        EXPECT_FALSE(dialog.isVisible()) << c.way;
        // The window system activates windows with a delay, so the check polls for up to two
        // seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &mainWindow; }, 2000)) << c.way;
    }
}

}  // namespace

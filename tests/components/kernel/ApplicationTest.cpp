/*
 * Drives the one application object through its pointer hints, its failure box and its main loop,
 * and reads back what a user would see. The hint, its handler, the title and the main form live in
 * that shared object, so tests set or clear them around their own use. Failure tests arm
 * GuiTest::readNextFailureBox() first and then let something throw, because the box opens and
 * closes inside the failing call. The loop test queues its window events as timers before run(),
 * which holds control until the loop ends.
 */
#include "Application.h"
#include "DescriptionFile.h"
#include "EditControl.h"
#include "Exceptions.h"
#include "FailureBox.h"
#include "GuiTest.h"
#include "Panel.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TApplication& app()
{
    return *TApplication::instance();
}

class HintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler goes first, so that clearing the hint cannot run one left from an earlier
        // test.
        app().setOnHint(nullptr);
        app().setHint(QString());
        window.setGeometry(100, 100, 300, 200);
        group->setGeometry(0, 0, 150, 100);
        group->setHint(QStringLiteral("Gruppe"));
        child->setGeometry(10, 10, 50, 50);
        split->setGeometry(160, 0, 60, 40);
        split->setHint(QStringLiteral("kurz|lang|mehr"));
        disabled->setGeometry(160, 50, 60, 40);
        disabled->setHint(QStringLiteral("Gesperrt"));
        disabled->setEnabled(false);
        plain->setGeometry(0, 120, 100, 50);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Handlers set in the tests may capture locals by reference, so none may outlive its test and
    // react to a later hint change.
    void TearDown() override { app().setOnHint(nullptr); }

    // For group this is (74, 49) in its own coordinates, to the right of child, which ends at x
    // 59, so the pointer hits the panel itself.
    QPoint centreOf(QWidget* w) const { return w->mapToGlobal(w->rect().center()); }

    QWidget window;
    TPanel* group = new TPanel(&window);
    QWidget* child = new QWidget(group);
    TPanel* split = new TPanel(&window);
    TPanel* disabled = new TPanel(&window);
    QWidget* plain = new QWidget(&window);
};

TEST_F(HintTest, idleUpdateTakesTheHintUnderThePointer)
{
    struct Case {
        const char* where;
        QWidget* widget;
        QString expected;
    };
    // The order matters: the empty result for plain must replace the earlier text, and the last
    // case sets a hint again, so that leaving the window afterwards has something to clear.
    const Case cases[] = {
        {"widget with a hint", group, "Gruppe"},
        {"child without a hint inherits its parent's", child, "Gruppe"},
        {"only the part after the first bar", split, "lang|mehr"},
        {"a disabled widget counts", disabled, "Gesperrt"},
        {"no hint anywhere up the chain", plain, ""},
        {"back to a hint", group, "Gruppe"},
    };
    for (const Case& c : cases) {
        GuiTest::movePointer(centreOf(c.widget));
        EXPECT_EQ(app().hint(), c.expected) << c.where;
    }
    GuiTest::movePointer(window.mapToGlobal(QPoint(-50, -50)));
    EXPECT_EQ(app().hint(), QString()) << "pointer outside the program's windows";
}

TEST_F(HintTest, handlerRunsOncePerChangeWithTheApplicationAsSender)
{
    int calls = 0;
    QObject* sender = nullptr;
    app().setOnHint([&](QObject* s) {
        ++calls;
        sender = s;
    });

    // SetUp left the hint empty, so the first move is a change; the next two resolve to the same
    // text and must not count.
    GuiTest::movePointer(centreOf(group));
    GuiTest::movePointer(centreOf(group) + QPoint(3, 3));
    GuiTest::movePointer(centreOf(child));       // same hint through the parent
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &app());

    app().setHint(QStringLiteral("Gruppe"));
    EXPECT_EQ(calls, 1) << "equal text runs no handler";
    app().setHint(QStringLiteral("Neu"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(app().hint(), QStringLiteral("Neu"));
}

TEST_F(HintTest, failingHintHandlerIsReportedAndTheHintStaysSet)
{
    app().setOnHint([](QObject*) { throw EInvalidOperation("Anzeige fehlgeschlagen"); });
    auto box = GuiTest::readNextFailureBox();
    app().setHint(QStringLiteral("Neu"));
    EXPECT_TRUE(box->seen);
    EXPECT_EQ(box->text, QStringLiteral("Anzeige fehlgeschlagen."));
    EXPECT_EQ(app().hint(), QStringLiteral("Neu"));
}

TEST(FailureReport, showsTheMessageWithAPeriodInAStopBox)
{
    app().setTitle(QStringLiteral("Kladdo"));
    struct Case {
        std::function<void()> fail;
        QString expected;
    };
    // The period is added whatever the text ends in, so "Endet mit Punkt." is expected with two.
    // The last case throws a plain standard exception, which guard has to report like the
    // program's own types.
    const Case cases[] = {
        {[] { throw EFOpenError("Kann Datei C:\\a.diz nicht öffnen"); }, "Kann Datei C:\\a.diz nicht öffnen."},
        {[] { throw EWriteError("Endet mit Blank "); }, "Endet mit Blank ."},
        {[] { throw EFCreateError("Endet mit Punkt."); }, "Endet mit Punkt.."},
        {[] { throw EInvalidOperation("<b>kein Markup</b> & so"); }, "<b>kein Markup</b> & so."},
        {[] { throw std::runtime_error("Speicher"); }, "Speicher."},
    };
    for (const Case& c : cases) {
        auto box = GuiTest::readNextFailureBox();
        app().guard(c.fail);
        ASSERT_TRUE(box->seen) << c.expected.toStdString();
        EXPECT_EQ(box->text, c.expected);
        EXPECT_EQ(box->title, QStringLiteral("Kladdo"));
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_EQ(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(box->format, Qt::PlainText);
        EXPECT_EQ(box->modality, Qt::ApplicationModal);
    }
}

TEST(FailureReport, guardAbandonsTheHandlerAndTheLoopGoesOn)
{
    QStringList steps;
    auto box = GuiTest::readNextFailureBox();
    QTimer::singleShot(0, [&] {
        app().guard([&] {
            steps << "vorher";
            throw EFOpenError("Kann Datei x nicht öffnen");
            steps << "nachher";
        });
    });
    QTimer::singleShot(20, [&] { steps << "weiter"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.contains("weiter"); }, 5000));
    EXPECT_TRUE(box->seen);
    EXPECT_EQ(steps, QStringList({"vorher", "weiter"}));
}

// Throws from event() itself with no guard around it, so the exception leaves the handler and it
// is up to the application's notify to catch it.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw EInvalidOperation("Ereignis fehlgeschlagen");
        return QObject::event(e);
    }
};

TEST(FailureReport, notifyCatchesWhatAnEventHandlerLetsThrough)
{
    ThrowingObject object;
    auto box = GuiTest::readNextFailureBox();
    QEvent event(QEvent::User);
    // sendEvent hands back the result of notify, so true means the event counts as handled even
    // though its handler threw.
    EXPECT_TRUE(QCoreApplication::sendEvent(&object, &event));
    EXPECT_TRUE(box->seen);
    EXPECT_EQ(box->text, QStringLiteral("Ereignis fehlgeschlagen."));
}

// A widget whose press handler fails, as a button's drop-down would.
class FailingPressWidget : public QWidget {
public:
    QList<QPoint> releases;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        // An explicit grab gives the failure handling something to cancel; without it
        // mouseGrabber() would be null in the test anyway.
        grabMouse();
        TApplication::instance()->guard([] { throw EInvalidOperation("Drücken fehlgeschlagen"); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override { releases << e->position().toPoint(); }
};

TEST(FailureReport, cancelsTheMouseCaptureOfThePressedWidget)
{
    FailingPressWidget widget;
    widget.resize(100, 50);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto box = GuiTest::readNextFailureBox();
    // The box comes and goes during this call. The test has sent no release yet, so the one
    // recorded afterwards comes from cancelling the capture.
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(box->seen);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ASSERT_EQ(widget.releases.size(), 1);
    EXPECT_FALSE(widget.rect().contains(widget.releases.first())) << "the release must not count as a click";
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
}

TEST(FailureReport, thePreviouslyActiveWindowIsActiveAgain)
{
    QWidget window;
    window.resize(200, 100);
    ASSERT_TRUE(GuiTest::showActive(window));
    auto box = GuiTest::readNextFailureBox();
    app().guard([] { throw EWriteError("Schreibfehler"); });
    ASSERT_TRUE(box->seen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 2000));
}

TEST(MessageLoop, runReturnsZeroOnceTheMainFormHasClosedWhicheverWay)
{
    struct Case {
        const char* way;
        std::function<void(QWidget*)> close;
    };
    const Case cases[] = {
        {"close() from a handler", [](QWidget* w) { w->close(); }},
        {"close box or Alt+F4 through the window system", [](QWidget* w) { w->windowHandle()->close(); }},
    };
    for (const Case& c : cases) {
        QWidget mainForm;
        mainForm.resize(200, 100);
        QWidget dialog;
        dialog.resize(100, 50);
        app().setMainForm(&mainForm);
        bool mainVisibleAfterDialogClosed = false;
        QTimer::singleShot(0, [&] { dialog.show(); });
        // Qt by default quits when the last visible window closes. If that applied here, run()
        // would return at about 50 ms and the step at 150 ms would not get to set its flag.
        QTimer::singleShot(50, [&] {
            mainForm.hide();
            dialog.close();
        });   // no visible window left
        QTimer::singleShot(150, [&] {
            mainVisibleAfterDialogClosed = true;
            mainForm.show();
        });
        QTimer::singleShot(250, [&] { c.close(&mainForm); });
        // Turns a loop that does not end into a failure: after five seconds it exits with 7, and a
        // fired single-shot timer is no longer active.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        safety.start(5000);

        EXPECT_EQ(app().run(), 0) << c.way;
        EXPECT_TRUE(safety.isActive()) << c.way << ": the loop ran until the safety exit";
        EXPECT_TRUE(mainVisibleAfterDialogClosed) << c.way << ": closing the last dialog must not end the loop";
        EXPECT_FALSE(mainForm.isVisible()) << c.way;
        // mainForm dies at the end of this pass, so the application must let go of its address
        // first.
        app().setMainForm(nullptr);
    }
}

TEST(Language, qtsOwnButtonsSpeakGerman)
{
    // translate() returns the source text when no catalogue has an entry, so a missing translation
    // would show up as "Cancel".
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("Öffnen"));
}

TEST(MessageLoop, runReturnsAtOnceWithoutAMainForm)
{
    // With no main form there is no closing of it that could end the loop, so run() must not start
    // waiting for one.
    app().setMainForm(nullptr);
    EXPECT_EQ(app().run(), 0);
}

}  // namespace

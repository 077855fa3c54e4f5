/*
 * Drives the main window with simulated keys, clicks and pointer moves and checks what a user
 * would see: the text, the two status panels, the menu and the dialogs. SetUp builds a new form
 * for each test, and several tests build further ones for their table rows. Menus and dialogs
 * block the event that opens them, so whatever must act on one is registered beforehand, through
 * GuiTest or a ModalWindowsShown, and the results are compared after the event returns. The
 * application object outlives the forms, so its hint handler, hint and main form are reset around
 * them.
 */
#include "Unit1.h"

#include "Application.h"
#include "EditControl.h"
#include "Exceptions.h"
#include "ExpectedTexts.h"
#include "FailureBox.h"
#include "Fonts.h"
#include "GuiTest.h"
#include "Label.h"
#include "Memo.h"
#include "RxSpeedButton.h"
#include "StatusBar.h"
#include "about.h"
#include "aboutbox.h"

#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// The text the hint panel shows until a control's hint replaces it.
const QString notice = QString::fromStdString(expected::notice);

// Records every modal window and menu that shows up and closes it again
// right away, so an unexpected question fails the test instead of hanging it.
class ModalWindowsShown : public QObject {
public:
    // A filter on the application object sees the events of all widgets. Qt drops it when this
    // object is destroyed, so recording lasts as long as the local variable.
    ModalWindowsShown() { QCoreApplication::instance()->installEventFilter(this); }
    // Class names in the order of showing, so that a failed check can say what appeared.
    QStringList names;

protected:
    // Notes windows that are modal or popups as they show. A tooltip has a window type of its own
    // and is not counted.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && w && w->isWindow() && (w->isModal() || w->windowType() == Qt::Popup)) {
            names << QString::fromLatin1(w->metaObject()->className());
            // Closing waits for the event loop, as the window is still in the middle of being
            // shown. With w as context, the timer is dropped if w is destroyed first.
            QTimer::singleShot(0, w, &QWidget::close);
        }
        // The event goes on to its receiver, so the window really opens and its caller runs as
        // usual.
        return false;
    }
};

// Owns the form under test and offers short ways to read its panels and to find points on it.
class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        registerWindowsFonts();
        app().setTitle(QStringLiteral("Kladdo"));
    }

    void SetUp() override
    {
        // The pointer starts outside the window and the current hint empty,
        // as for a program that has just been started.
        app().setOnHint(nullptr);
        // The handler is removed first, so that clearing the hint calls nobody.
        app().setHint(QString());
        QCursor::setPos(0, 0);
        createForm();
    }

    void TearDown() override
    {
        // The application lives on after the form, so it must let go of a handler or main form
        // before the form is freed.
        app().setOnHint(nullptr);
        app().setMainForm(nullptr);
        form.reset();
    }

    static TApplication& app() { return *TApplication::instance(); }

    void createForm()
    {
        // When a form already exists, the new one is built before the old one is destroyed. A test
        // that needs the old one gone first calls form.reset() itself.
        form = std::make_unique<TForm1>();
        // This ends createForm but not the test that called it; the failure is still recorded.
        ASSERT_TRUE(GuiTest::showActive(*form));
    }

    // Lines are separated by CR LF, so a line break counts as two characters in offsets.
    std::string text() const { return form->Memo1->control().text(); }
    // Reads "line: column", both counted from 1.
    QString positionPanel() const { return form->StatusBar1->panelText(0); }
    QString hintPanel() const { return form->StatusBar1->panelText(1); }
    // Mouse events sent to the window are passed by Qt to the widget at that point, as real ones
    // are; those sent straight to a widget skip that search.
    QWindow* window() const { return form->windowHandle(); }

    // A point of a control in the window's client coordinates.
    QPoint inForm(const QWidget* control, QPoint point) const { return control->mapTo(form.get(), point); }
    QPoint centreOf(const QWidget* control) const { return inForm(control, control->rect().center()); }
    // Just right of the left edge of a text cell, so a click lands before that character.
    QPoint atCell(int row, int column) const
    {
        // Rows and columns count from 0 here and from 1 in the panel: a click at atCell(0, 6)
        // gives "1: 7".
        const QRect cell = form->Memo1->cellRect(row, column);
        return inForm(form->Memo1->viewport(), QPoint(cell.left() + 1, cell.center().y()));
    }

    // Sends the letter along with the key, so that one taken for text by mistake would show up in
    // the memo.
    void altKey(Qt::Key key, const QString& typed, Qt::KeyboardModifiers extra = {})
    {
        QTest::sendKeyEvent(QTest::Click, form->Memo1, key, typed, Qt::AltModifier | extra);
    }

    // Null between a reset and the next createForm; the helpers above must not be used then.
    std::unique_ptr<TForm1> form;
};

}  // namespace

TEST_F(MainWindowTest, controlsSitWhereTheFormDescriptionPutsThem)
{
    EXPECT_EQ(form->size(), QSize(362, 308));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "a fixed frame";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kladdo"));

    // The three parts fill the window's height without a gap: 51 + 234 = 285, and 285 + 23 = 308.
    const struct {
        QWidget* control;
        QWidget* parent;
        QRect geometry;
    } controls[] = {
        {form->Panel1, form.get(), {0, 0, 362, 51}},
        {form->Memo1, form.get(), {0, 51, 362, 234}},
        {form->StatusBar1, form.get(), {0, 285, 362, 23}},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        EXPECT_EQ(c.control->parentWidget(), c.parent);
        EXPECT_EQ(c.control->geometry(), c.geometry);
    }

    // Top and height are the same for all five, 5 and 41, and are checked in the loop. Neighbours
    // stand 9 pixels apart: New ends at 10 + 46 = 56 and Open begins at 65.
    const struct {
        TRxSpeedButton* button;
        int left;
        int width;
        const char* caption;
        const char* hint;
    } buttons[] = {
        {form->RxSpeedButton1, 10, 46, "&Neu", "Neue Datei"},
        {form->RxSpeedButton2, 65, 56, "&Öffnen", "Datei öffnen"},
        {form->RxSpeedButton3, 130, 71, "&Speichern", "Datei speichern"},
        {form->RxSpeedButton4, 210, 51, "&Info", "Programminfo"},
        {form->RxSpeedButton5, 270, 66, "&Beenden", "Programm beenden"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->parentWidget(), form->Panel1);
        EXPECT_EQ(b.button->geometry(), QRect(b.left, 5, b.width, 41));
        EXPECT_EQ(b.button->caption(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->hint(), QString::fromUtf8(b.hint));
        EXPECT_TRUE(b.button->showHint());
        // Without this a click on a button would take the focus from the text area.
        EXPECT_EQ(b.button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(form->RxSpeedButton1->dropDownMenu(), form->PopupMenu1);
}

TEST_F(MainWindowTest, aFullRowOfTheWrapWidthFitsBesideTheScrollBar)
{
    // Nothing else ties the form's width to the core's wrap width.
    const int width = form->Memo1->control().wrapWidth();
    // One character more than fits, with no blank to break at, forces a wrap exactly at the width.
    form->Memo1->control().setText(std::string(static_cast<std::size_t>(width) + 1, 'W'));
    // The cell looked up next exists only if the first line is full, so the test stops here
    // otherwise.
    ASSERT_EQ(form->Memo1->control().lineLength(0), width);
    const QRect lastCell = form->Memo1->cellRect(0, width - 1);
    // The viewport leaves out the scroll bar, so a cell inside it is not covered.
    EXPECT_TRUE(form->Memo1->viewport()->rect().contains(lastCell))
        << "last cell right edge " << lastCell.right() << ", viewport " << form->Memo1->viewport()->width();
    EXPECT_EQ(notice, QStringLiteral("Maximale Zeilenlänge %1 Zeichen").arg(width)) << "the notice names the width";
}

TEST_F(MainWindowTest, atFirstSightTheTextAreaIsEmptyWithTheFocusAndThePanelsShowTheirStartTexts)
{
    EXPECT_EQ(text(), "");
    // Focus follows the window's activation, which may come late, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Memo1; }, 2000));
    EXPECT_EQ(form->StatusBar1->panelRect(0).left(), 0);
    // QRect::right() is the last column inside, hence the + 1 to get the edge.
    EXPECT_EQ(form->StatusBar1->panelRect(0).right() + 1, 80);
    EXPECT_EQ(form->StatusBar1->panelRect(1).left(), 80);
    EXPECT_EQ(form->StatusBar1->panelRect(1).right() + 1, 362) << "the last panel reaches the end of the bar";

    // Every form is centred alike, so this is where the next one's New button will be.
    const QPoint onNewButton = form->RxSpeedButton1->mapToGlobal(QPoint(20, 20));
    // In the second case the pointer already rests on the button when the form appears, so its
    // hint must take the place of the notice.
    const struct {
        const char* pointer;
        QPoint at;
        QString hintPanel;
    } cases[] = {
        {"outside the window", QPoint(0, 0), notice},
        {"resting where the New button appears", onNewButton, QStringLiteral(" Neue Datei")},
    };
    for (const auto& c : cases) {
        // The old form goes before the hint is cleared and the pointer moved, or it could react to
        // either. The point on its New button was worked out above, while it still existed.
        form.reset();
        app().setHint(QString());
        QCursor::setPos(c.at);
        createForm();
        // Gives late pointer events time to arrive, so that a hint replacing the notice by mistake
        // would be seen.
        GuiTest::runEventLoop(50);
        EXPECT_EQ(positionPanel(), QStringLiteral("1: 1")) << c.pointer;
        EXPECT_EQ(hintPanel(), c.hintPanel) << c.pointer;
    }
}

TEST_F(MainWindowTest, hintPanelFollowsThePointerOverTheWindow)
{
    // The order matters: the text area, the status bar and the outside each follow a button, so a
    // blank there proves that the button's hint was taken away. A hint is shown with a blank in
    // front, and no hint leaves just the blank.
    const struct {
        const char* where;
        QPoint at;
        QString panel;
    } steps[] = {
        {"New button", centreOf(form->RxSpeedButton1), QStringLiteral(" Neue Datei")},
        {"text area", centreOf(form->Memo1), QStringLiteral(" ")},
        {"toolbar panel between New and Open", QPoint(60, 25), QStringLiteral(" ")},
        {"Save button", centreOf(form->RxSpeedButton3), QStringLiteral(" Datei speichern")},
        {"status bar", centreOf(form->StatusBar1), QStringLiteral(" ")},
        {"Exit button", centreOf(form->RxSpeedButton5), QStringLiteral(" Programm beenden")},
        {"outside the window", QPoint(-40, -40), QStringLiteral(" ")},
    };
    for (const auto& step : steps) {
        GuiTest::movePointer(form->mapToGlobal(step.at));
        EXPECT_EQ(hintPanel(), step.panel) << step.where;
    }
}

TEST_F(MainWindowTest, hintPanelIsABlankWhileTheNewMenuIsOpen)
{
    // Starts with a hint on show, as a blank panel would otherwise prove nothing about the menu.
    GuiTest::movePointer(form->RxSpeedButton1->mapToGlobal(QPoint(20, 20)));
    ASSERT_EQ(hintPanel(), QStringLiteral(" Neue Datei"));

    QStringList whileOpen;
    // Registered before the press, as the press opens the menu and does not return until it is
    // closed. The panel is read twice, before and after an entry is highlighted.
    GuiTest::whenModalShown([&] {
        QWidget* menu = QApplication::activePopupWidget();
        whileOpen << hintPanel();
        QTest::keyClick(menu, Qt::Key_Down);
        whileOpen << hintPanel();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    // Press and release are sent apart, since the press alone already opens the menu.
    QTest::mousePress(form->RxSpeedButton1, Qt::LeftButton, {}, {20, 20});
    QTest::mouseRelease(form->RxSpeedButton1, Qt::LeftButton, {}, {20, 20});
    EXPECT_EQ(whileOpen, QStringList({QStringLiteral(" "), QStringLiteral(" ")}));
}

TEST_F(MainWindowTest, newMenuOpensBelowTheButtonAndItsChoiceLeavesThePositionPanelAlone)
{
    const std::string& templateText = expected::templateText;
    // Normal empties the text, while Mit Vorlage adds the template to what is there: "x" becomes
    // "x" and the template.
    const struct {
        const char* name;
        QString typed;
        std::function<void(QMenu*)> act;
        std::string text;
    } cases[] = {
        {"Esc runs nothing", "abc", [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); }, "abc"},
        {"Normal by its letter", "Hallo Welt", [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_N); }, ""},
        {"Mit Vorlage by a click on the empty text", "",
         [](QMenu* menu) {
             // Picks the second entry by its place, as actionGeometry is in the menu's own
             // coordinates.
             QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
         },
         templateText},
        {"Mit Vorlage after text", "x", [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_M); }, "x" + templateText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each row, so that text and panel start out fresh.
        createForm();
        QTest::keyClicks(form->Memo1, c.typed);
        // Kept for comparison, as the menu changes the text but not the panel: after "Hallo Welt"
        // it reads "1: 11" and still does once Normal has emptied the text.
        const QString panelBefore = positionPanel();
        ASSERT_EQ(panelBefore, QStringLiteral("1: %1").arg(c.typed.size() + 1));

        QPoint menuAt;
        GuiTest::whenModalShown([&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            // Read before the row acts, as that closes the menu.
            menuAt = menu->geometry().topLeft();
            c.act(menu);
        });
        QTest::mousePress(form->RxSpeedButton1, Qt::LeftButton, {}, {20, 20});
        // The button's lower edge is at 5 + 41 = 46, and the menu begins one pixel left of the
        // button's 10.
        EXPECT_EQ(menuAt, form->mapToGlobal(QPoint(9, 46))) << "opened by the press, at client point 9, 46";
        QTest::mouseRelease(form->RxSpeedButton1, Qt::LeftButton, {}, {20, 20});
        // Lets anything the choice has queued run before the text is read.
        QCoreApplication::processEvents();

        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(positionPanel(), panelBefore);
    }
}

TEST_F(MainWindowTest, positionPanelFollowsKeyReleasesAndSingleClicksInsideTheTextArea)
{
    const QPoint overScrollBar = centreOf(form->Memo1->verticalScrollBar());
    // Left of the New button, which begins at 10, so the release lands on no button.
    const QPoint overToolbar = QPoint(5, 25);
    // "Hallo Welt" is 10 characters and the line break 2, so the second line begins at offset 12.
    // The local name hides the member function, hence this->text() at the end.
    const std::string text = "Hallo Welt\r\n";
    // The anchor shows where each press landed, so a step that keeps the panel
    // cannot pass for a press that missed the text area.
    const struct {
        // The steps share one form and build on each other. The double click leaves "1: 3", and
        // the two stray releases must keep it although their presses move the anchor to 12 and 8.
        const char* what;
        std::function<void()> act;
        EditControl::Offset anchor;
        QString panel;
    } steps[] = {
        {"typed text", [&] { QTest::keyClicks(form->Memo1, QStringLiteral("Hallo Welt")); }, 10, "1: 11"},
        {"Enter pressed, not yet released", [&] { QTest::keyPress(form->Memo1, Qt::Key_Return); }, 12, "1: 11"},
        {"Enter released", [&] { QTest::keyRelease(form->Memo1, Qt::Key_Return); }, 12, "2: 1"},
        {"Tab types nothing", [&] { QTest::keyClick(form->Memo1, Qt::Key_Tab); }, 12, "2: 1"},
        {"single click", [&] { QTest::mouseClick(window(), Qt::LeftButton, {}, atCell(0, 6)); }, 6, "1: 7"},
        {"double click shows its first click, not the start of the word it selects",
         [&] { QTest::mouseDClick(window(), Qt::LeftButton, {}, atCell(0, 2)); }, 0, "1: 3"},
        {"release over the scroll bar",
         [&] {
             // Pressed inside the text and released outside it, which the panel must not follow.
             QTest::mousePress(window(), Qt::LeftButton, {}, atCell(1, 0));
             QTest::mouseRelease(window(), Qt::LeftButton, {}, overScrollBar);
         },
         12, "1: 3"},
        {"release outside the text area",
         [&] {
             QTest::mousePress(window(), Qt::LeftButton, {}, atCell(0, 8));
             QTest::mouseRelease(window(), Qt::LeftButton, {}, overToolbar);
         },
         8, "1: 3"},
        {"the next single click", [&] { QTest::mouseClick(window(), Qt::LeftButton, {}, atCell(1, 0)); }, 12, "2: 1"},
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Memo1; }, 2000));
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(form->Memo1->control().anchor(), step.anchor) << step.what;
        EXPECT_EQ(positionPanel(), step.panel) << step.what;
        // No step may move the focus, not even Tab or a release over the toolbar.
        EXPECT_EQ(QApplication::focusWidget(), form->Memo1) << step.what;
    }
    EXPECT_EQ(this->text(), text);
}

TEST_F(MainWindowTest, altAcceleratorsAndControlKeysRunTheirButtonsAndAPlainLetterIsText)
{
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Ö and ö share a key code but differ in the typed text, and both must work. A Ctrl row
    // carries the control character of its letter: O is the 15th, so 0x0f.
    const struct {
        const char* keys;
        Qt::Key key;
        QString typed;
        Qt::KeyboardModifiers modifiers;
        QString shown;
    } cases[] = {
        {"Alt+Ö", Qt::Key_Odiaeresis, "Ö", alt | Qt::ShiftModifier, "öffnen"},
        {"Alt+ö", Qt::Key_Odiaeresis, "ö", alt, "öffnen"},
        {"Alt+S", Qt::Key_S, "s", alt, "speichern"},
        {"Alt+Shift+S", Qt::Key_S, "S", alt | Qt::ShiftModifier, "speichern"},
        {"Alt+I", Qt::Key_I, "i", alt, "Info Kladdo FREEWARE!"},
        {"Ctrl+O", Qt::Key_O, "\x0f", ctrl, "öffnen"},
        {"Ctrl+S", Qt::Key_S, "\x13", ctrl, "speichern"},
    };
    for (const auto& c : cases) {
        // Stays empty if no window appears, and then fails the comparison below.
        QString shown;
        GuiTest::whenModalShown([&] {
            // An unexpected window is recorded by its class name, so the failure message tells
            // what came instead.
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
                shown = dialog->acceptMode() == QFileDialog::AcceptOpen ? "öffnen" : "speichern";
            else if (auto* box = qobject_cast<TAboutBox*>(modal))
                shown = "Info " + box->Name->caption() + " " + box->Extrainfo->caption();
            else if (modal)
                shown = QString::fromLatin1(modal->metaObject()->className());
            // Closing it ends its modal loop, without which sendKeyEvent below would not return.
            if (modal)
                modal->close();
        });
        // Shortcuts answer only in the active window, as the Alt keys do not need to.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 2000)) << c.keys;
        QTest::sendKeyEvent(QTest::Click, form->Memo1, c.key, c.typed, c.modifiers);
        EXPECT_EQ(shown, c.shown) << c.keys;
        EXPECT_EQ(text(), "") << c.keys << ": the key is consumed";
        EXPECT_EQ(form->About1->box, nullptr) << c.keys << ": the about dialog is freed after closing";
    }

    // New has no key of its own: Ctrl+N neither opens its menu nor types.
    ModalWindowsShown shown;
    // The plain S that follows must be the whole text: "s" shows both that Ctrl+N typed nothing
    // and that a letter without Alt is no accelerator.
    QTest::sendKeyEvent(QTest::Click, form->Memo1, Qt::Key_N, QStringLiteral("\x0e"), ctrl);
    QTest::keyClick(form->Memo1, Qt::Key_S);
    QCoreApplication::processEvents();
    EXPECT_EQ(text(), "s");
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(',').toStdString();
}

TEST_F(MainWindowTest, aFailureIsReportedOverTheWindowAndEndsAPressOnAButton)
{
    QTest::keyClicks(form->Memo1, QStringLiteral("bleibt"));
    // Left without its release on purpose: the failure below arrives while the button is held
    // down.
    QTest::mousePress(window(), Qt::LeftButton, {}, centreOf(form->RxSpeedButton3));

    // Must be set up before guard, which shows the message box and waits for it to be closed.
    auto box = GuiTest::readNextFailureBox();
    // The message ends in a blank and a full stop is added to it, so the box is expected to read
    // "öffnen .".
    app().guard([] { throw EFOpenError("Kann Datei /tmp/a b.diz nicht öffnen "); });
    // The other fields mean something only once a box was seen.
    ASSERT_TRUE(box->seen);
    EXPECT_EQ(box->title, QStringLiteral("Kladdo"));
    EXPECT_EQ(box->text, QStringLiteral("Kann Datei /tmp/a b.diz nicht öffnen ."));
    EXPECT_EQ(box->icon, QMessageBox::Critical);

    // The release of the press the failure cut short must not run Save.
    ModalWindowsShown shown;
    // Save would open a file dialog, which shown would record.
    QTest::mouseRelease(window(), Qt::LeftButton, {}, centreOf(form->RxSpeedButton3));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(',').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 2000));
    EXPECT_EQ(text(), "bleibt");

    // The program goes on: the next key is handled as usual.
    QTest::keyClick(form->Memo1, Qt::Key_Home);
    // Before the key the caret stood behind the six letters of "bleibt", so the panel has to
    // change.
    EXPECT_EQ(positionPanel(), QStringLiteral("1: 1"));
}

TEST_F(MainWindowTest, everyWayOfClosingEndsTheMessageLoopWithZeroAndNoQuestion)
{
    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"Exit button", [this] { QTest::mouseClick(window(), Qt::LeftButton, {}, centreOf(form->RxSpeedButton5)); }},
        {"Alt+B", [this] { altKey(Qt::Key_B, QStringLiteral("b")); }},
        {"Ctrl+Q", [this] { QTest::keyClick(form->Memo1, Qt::Key_Q, Qt::ControlModifier); }},
        {"close()", [this] { form->close(); }},
        {"close box or Alt+F4", [this] { window()->close(); }},
    };
    // Each way gets its own form with typed text that was never saved, the case in which a program
    // might ask.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        createForm();
        QTest::keyClicks(form->Memo1, QStringLiteral("ungespeichert"));
        // The message loop is tied to the main form, whose closing has to end it.
        app().setMainForm(form.get());
        ModalWindowsShown shown;
        // The delay makes the closing happen inside run(), which is entered further down.
        QTimer::singleShot(20, way.close);
        QTimer safety;
        safety.setSingleShot(true);
        // If closing does not end the loop, this does after 5 seconds, and run() returns 7 where 0
        // is expected, so the test fails and does not hang.
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        safety.start(5000);

        EXPECT_EQ(app().run(), 0);
        // A single-shot timer is inactive once it has fired, so an active one shows that the loop
        // ended by itself.
        EXPECT_TRUE(safety.isActive()) << "the loop ran until the safety exit";
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(',').toStdString();
        // Must come before the next createForm, which destroys this form.
        app().setMainForm(nullptr);
    }
}

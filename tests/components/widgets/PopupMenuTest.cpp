/*
 * Checks a toolbar button's drop-down menu: where it opens, how it closes, when the chosen item's
 * handler runs and which hint is set meanwhile. Opening the menu blocks inside the press or key
 * that caused it, so each test first hands GuiTest::whenModalShown a callback that acts on the
 * open menu, and only then triggers the button. Values gathered in the callback are compared after
 * the call has returned. Handlers of chosen items run later still, so those tests let the event
 * loop turn before they look at the results.
 */
#include "PopupMenu.h"

#include "Application.h"
#include "GuiTest.h"
#include "RxSpeedButton.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QRgb face = qRgb(192, 192, 192);
const QRgb shadow = qRgb(128, 128, 128);

// Counts menus shown; one shown again is closed at once, so the test fails
// instead of waiting in its loop.
class MenuShows : public QObject {
public:
    // A filter on the application object sees the events of every object in its thread, so no menu
    // has to be known beforehand. Menus shown before construction are not counted.
    MenuShows() { QCoreApplication::instance()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        // The order of the conditions matters: the count rises only for a Show event of a QMenu.
        // The closing is queued so that it happens once the menu is up and its loop is running.
        if (event->type() == QEvent::Show && menu && ++count > 1)
            QTimer::singleShot(0, menu, &QMenu::close);
        return false;
    }
};

// The New button of the toolbar with its drop-down menu, in a shown window.
struct DropDown {
    // Members are initialised in the order of declaration, so the window must stay first: it is
    // the parent of the button and the menu, and the menu has to exist before its items. The
    // window deletes both, which is why they are plain pointers.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TRxSpeedButton* button = new TRxSpeedButton(window.get());
    TPopupMenu* menu = new TPopupMenu(window.get());
    QAction* normal = menu->addItem(QStringLiteral("&Normal"));
    QAction* template_ = menu->addItem(QStringLiteral("&Mit Vorlage"));

    DropDown()
    {
        QPalette palette = window->palette();
        // Known colours let buttonDrawnPressed() recognise the button's state from a single pixel.
        palette.setColor(QPalette::Button, face);
        palette.setColor(QPalette::Dark, shadow);
        window->setPalette(palette);
        window->setGeometry(100, 100, 362, 120);
        button->setGeometry(10, 5, 46, 41);
        button->setFlat(true);
        button->setCaption(QStringLiteral("&Neu"));
        button->setDropDownMenu(menu);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The flat button's top left corner takes the shadow colour only while it is drawn pressed.
    // Setting the alpha bits makes the pixel comparable with qRgb(), which is always opaque.
    bool buttonDrawnPressed() const { return (button->grab().toImage().pixel(0, 0) | 0xff000000) == shadow; }
    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

}  // namespace

TEST(PopupMenu, dropsDownBelowTheButtonOnAPressOrAltN)
{
    const struct {
        const char* name;
        bool byKey;
    } cases[] = {{"left press", false}, {"Alt+N", true}};
    for (const auto& c : cases) {
        DropDown dropDown;
        // Alt+N goes to this sibling of the button, so the accelerator has to work while the key
        // is aimed elsewhere in the window.
        auto* textArea = new QWidget(dropDown.window.get());
        int runs = 0;
        int clicks = 0;
        QObject::connect(dropDown.normal, &QAction::triggered, [&] { ++runs; });
        QObject::connect(dropDown.template_, &QAction::triggered, [&] { ++runs; });
        QObject::connect(dropDown.button, &TRxSpeedButton::clicked, [&] { ++clicks; });
        TApplication::instance()->setHint(QStringLiteral("Neue Datei"));

        QPoint topLeft;
        bool pressedWhileOpen = false;
        // An empty hint is the expected result, so the start value must differ from it; otherwise
        // a menu that never opened would pass.
        QString hintWhileOpen = QStringLiteral("not opened");
        GuiTest::whenModalShown([&] {
            topLeft = DropDown::openMenu()->geometry().topLeft();
            pressedWhileOpen = dropDown.buttonDrawnPressed();
            hintWhileOpen = TApplication::instance()->hint();
            QTest::keyClick(DropDown::openMenu(), Qt::Key_Escape);
        });
        if (c.byKey)
            QTest::sendKeyEvent(QTest::Click, textArea, Qt::Key_N, QStringLiteral("n"), Qt::AltModifier);
        else
            QTest::mousePress(dropDown.button, Qt::LeftButton, {}, {20, 20});

        // The button is 41 high, so y = 41 is the first row beneath it, and the menu starts one
        // pixel to its left. For the button at (10, 5) that is (9, 46) in the window.
        EXPECT_EQ(topLeft, dropDown.button->mapToGlobal(QPoint(-1, 41))) << c.name;
        EXPECT_TRUE(pressedWhileOpen) << c.name;
        EXPECT_EQ(hintWhileOpen, QString()) << c.name;
        EXPECT_EQ(DropDown::openMenu(), nullptr) << c.name;
        EXPECT_FALSE(dropDown.buttonDrawnPressed()) << c.name << ": up again after Esc";
        if (!c.byKey)
            QTest::mouseRelease(dropDown.button, Qt::LeftButton, {}, {20, 20});
        // Handlers may be queued, so the counts mean something only after pending events have run.
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 0) << c.name << ": Esc chooses nothing";
        EXPECT_EQ(clicks, 0) << c.name << ": a drop-down button has no click action";
    }
}

TEST(PopupMenu, chosenItemRunsAfterTheMenuHasClosedAndTheButtonIsUp)
{
    const struct {
        const char* name;
        std::function<void(QMenu*)> choose;
        int item;
    } cases[] = {
        {"click on the second item",
         [](QMenu* menu) {
             const QPoint at = menu->actionGeometry(menu->actions().at(1)).center();
             QTest::mouseClick(menu, Qt::LeftButton, {}, at);
         },
         1},
        {"right click on the first item",
         [](QMenu* menu) {
             const QPoint at = menu->actionGeometry(menu->actions().at(0)).center();
             QTest::mouseClick(menu, Qt::RightButton, {}, at);
         },
         0},
        {"its accelerator M", [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_M); }, 1},
    };
    for (const auto& c : cases) {
        DropDown dropDown;
        int ran = -1;
        bool closedWhenRun = false;
        bool upWhenRun = false;
        // The state is taken inside the handler itself, because afterwards the menu would be
        // closed and the button up in any case.
        auto record = [&](int item) {
            ran = item;
            closedWhenRun = DropDown::openMenu() == nullptr;
            upWhenRun = !dropDown.buttonDrawnPressed();
        };
        QObject::connect(dropDown.normal, &QAction::triggered, [&] { record(0); });
        QObject::connect(dropDown.template_, &QAction::triggered, [&] { record(1); });

        GuiTest::whenModalShown([&] { c.choose(DropDown::openMenu()); });
        QTest::mousePress(dropDown.button, Qt::LeftButton, {}, {20, 20});
        // The menu has come and gone within mousePress(), yet the handler must not have run by the
        // time it returns.
        EXPECT_EQ(ran, -1) << c.name << ": not inside the press";
        QTest::mouseRelease(dropDown.button, Qt::LeftButton, {}, {20, 20});
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, c.item) << c.name;
        EXPECT_TRUE(closedWhenRun) << c.name;
        EXPECT_TRUE(upWhenRun) << c.name;
    }
}

// Keys read in one batch with the item's key (a busy program) are all handled
// inside the menu's loop: those after it must still come after its handler.
// Wayland aims them at the main window; X11 at the menu's while it has the
// keyboard, also after it has closed.
TEST(PopupMenu, keysTypedAfterTheChosenItemComeAfterItsHandler)
{
    const struct {
        const char* name;
        bool toMenuWindow;
    } cases[] = {{"keys for the main window", false}, {"keys for the menu's window", true}};
    for (const auto& c : cases) {
        DropDown dropDown;
        ASSERT_TRUE(GuiTest::showActive(*dropDown.window));
        QStringList order;
        GuiTest::TypedInto typed(*dropDown.window, order);
        QObject::connect(dropDown.template_, &QAction::triggered, [&] { order << QStringLiteral("template"); });
        QObject::connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), dropDown.window.get()),
                         &QShortcut::activated, [&] { order << QStringLiteral("save"); });

        GuiTest::whenModalShown([&] {
            QWindow* window = dropDown.window->windowHandle();
            // Ctrl+S and X go either to the window or to the menu's own window. That handle is
            // fetched before M is sent, because choosing the item closes the menu and openMenu()
            // would then return null.
            QWindow* afterChoice = c.toMenuWindow ? DropDown::openMenu()->windowHandle() : window;
            QTest::keyClick(window, Qt::Key_M);
            // The offscreen platform gave the keyboard to the menu; X11 and
            // Wayland leave it with the window, which has it back here.
            dropDown.window->activateWindow();
            QCoreApplication::processEvents();
            QTest::keyClick(afterChoice, Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(afterChoice, Qt::Key_X);
            // As below: on Windows QTest can swallow the menu loop's wake-up.
            QTimer::singleShot(0, dropDown.window.get(), [] {});
        });
        // The three keys are sent from the callback, so they are all delivered before this call
        // returns. The wait after it lets the item's handler and the keys behind it run.
        QTest::sendKeyEvent(QTest::Click, dropDown.window.get(), Qt::Key_N, QStringLiteral("n"), Qt::AltModifier);
        QTest::qWait(50);

        EXPECT_EQ(order, QStringList({QStringLiteral("template"), QStringLiteral("save"), QStringLiteral("x")}))
            << c.name;
        EXPECT_EQ(DropDown::openMenu(), nullptr) << c.name;
    }
}

TEST(PopupMenu, pressOnTheButtonWhileOpenClosesTheMenuWithoutReopeningIt)
{
    DropDown dropDown;
    // Created after the window and before the press, so the count covers just the menus this test
    // opens.
    MenuShows shows;
    int runs = 0;
    QObject::connect(dropDown.normal, &QAction::triggered, [&] { ++runs; });
    // Window events need window coordinates: (20, 20) on the button at (10, 5) becomes (30, 25).
    const QPoint onButton = dropDown.button->mapTo(dropDown.window.get(), QPoint(20, 20));

    GuiTest::whenModalShown([&] {
        // Through the window, as the pointer does: the open menu sees it first.
        QTest::mousePress(dropDown.window->windowHandle(), Qt::LeftButton, {}, onButton);
        // The same press handed on to the button afterwards must not reopen it.
        QTest::mousePress(dropDown.button, Qt::LeftButton, {}, {20, 20});
        QTest::mouseRelease(dropDown.window->windowHandle(), Qt::LeftButton, {}, onButton);
        // QTest processes events after a window's event; on Windows that can
        // swallow the wake-up the menu's closing gave its loop. Post another.
        QTimer::singleShot(0, dropDown.window.get(), [] {});
    });
    QTest::mousePress(dropDown.button, Qt::LeftButton, {}, {20, 20});
    QTest::qWait(50);

    // A press that closed the menu and then reopened it would give 2. The wait before this leaves
    // time for a late reopening to show up.
    EXPECT_EQ(shows.count, 1);
    EXPECT_EQ(DropDown::openMenu(), nullptr);
    EXPECT_FALSE(dropDown.buttonDrawnPressed());
    EXPECT_EQ(runs, 0);
}

TEST(PopupMenu, highlightedItemSetsTheCurrentHint)
{
    DropDown dropDown;
    // Only the first item gets a status tip, so moving to the second one shows whether an old hint
    // is cleared.
    dropDown.normal->setStatusTip(QStringLiteral("Text leeren"));
    QStringList hints;
    GuiTest::whenModalShown([&] {
        QMenu* menu = DropDown::openMenu();
        // Nothing is highlighted yet. The first Down reaches the item with the tip and the second
        // one the item without, which gives empty, "Text leeren", empty.
        hints << TApplication::instance()->hint();
        QTest::keyClick(menu, Qt::Key_Down);
        hints << TApplication::instance()->hint();
        QTest::keyClick(menu, Qt::Key_Down);
        hints << TApplication::instance()->hint();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    // A hint left over from before must be gone as soon as the menu is open, and must not come
    // back after Esc.
    TApplication::instance()->setHint(QStringLiteral("Neue Datei"));
    QTest::mousePress(dropDown.button, Qt::LeftButton, {}, {20, 20});
    QTest::mouseRelease(dropDown.button, Qt::LeftButton, {}, {20, 20});

    EXPECT_EQ(hints, QStringList({QString(), QStringLiteral("Text leeren"), QString()}));
    EXPECT_EQ(TApplication::instance()->hint(), QString());
}

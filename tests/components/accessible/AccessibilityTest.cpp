/*
 * Reads buttons, menus, status panels, forms and labels through Qt's accessibility interfaces, as
 * a bridge to a screen reader would. Most tests query widgets that are never shown; those about
 * focus and active state first bring up an active window. An open menu or modal form holds up its
 * caller, so the code that looks at it is handed to GuiTest::whenModalShown beforehand. That
 * callback stores what it reads in local variables and closes the menu or form, and the assertions
 * follow once the opening call has returned.
 */
#include "Form.h"
#include "GuiTest.h"
#include "Label.h"
#include "Memo.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "RxSpeedButton.h"
#include "StatusBar.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(Accessibility, speedButtonsReadAsTheirCaptionWithTheHintAndAPressAction)
{
    QWidget window;
    TPopupMenu menu;
    menu.addItem(QStringLiteral("&Normal"));
    // Captions are written as UTF-8 and converted with fromUtf8, so the umlauts reach the button
    // intact. An empty hint must give an empty description.
    const struct {
        const char* caption;
        const char* hint;
        bool dropDown;
        const char* name;
        QStringList actions;
        QAccessible::Role role;
    } cases[] = {
        {"&Neu",
         "Neue Datei",
         true,
         "Neu",
         {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()},
         QAccessible::ButtonMenu},
        {"&Öffnen", "Datei öffnen", false, "Öffnen", {QAccessibleActionInterface::pressAction()}, QAccessible::Button},
        {"Tom && &Jerry", "", false, "Tom & Jerry", {QAccessibleActionInterface::pressAction()}, QAccessible::Button},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* button = new TRxSpeedButton(&window);
        button->setCaption(QString::fromUtf8(c.caption));
        button->setHint(QString::fromUtf8(c.hint));
        if (c.dropDown)
            button->setDropDownMenu(&menu);
        // Queried after the caption, hint and menu are set. The interface belongs to Qt's cache
        // and goes with the button, which the window deletes.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(face->text(QAccessible::Description), QString::fromUtf8(c.hint));
        // A speed button does not take the keyboard, so a reader must not be told that it could.
        EXPECT_FALSE(face->state().focusable);
        ASSERT_TRUE(face->actionInterface());
        EXPECT_EQ(face->actionInterface()->actionNames(), c.actions);
    }
}

TEST(Accessibility, thePressActionClicksOnceAndADisabledButtonHasNone)
{
    QWidget window;
    auto* button = new TRxSpeedButton(&window);
    button->setCaption(QStringLiteral("&Speichern"));
    int clicks = 0;
    QObject::connect(button, &TRxSpeedButton::clicked, [&] { ++clicks; });
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The click may come through the event loop, so it is waited for, up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 2000));
    button->setEnabled(false);
    EXPECT_TRUE(actions->actionNames().isEmpty());
    actions->doAction(QAccessibleActionInterface::pressAction());
    // No click can be counted yet if a press has just begun, so the pressed look is checked as
    // well as the count.
    EXPECT_FALSE(button->isDown()) << "a press action under way shows the button down";
    EXPECT_EQ(clicks, 1);
}

// The bridge joins the fields with ";", as AT-SPI readers split them:
// mnemonic, path, shortcut.
TEST(Accessibility, aButtonsKeyBindingHasItsMnemonicAndItsShortcutInTheirOwnFields)
{
    // A field without a value stays as an empty string, so that the shortcut keeps the third
    // place: "Ohne" with Ctrl+Q gives "", "", "Ctrl+Q". With neither mnemonic nor shortcut the
    // list itself is empty, not three empty fields.
    const struct {
        const char* caption;
        QKeySequence shortCut;
        QStringList binding;
    } cases[] = {
        {"&Öffnen", QKeySequence(Qt::CTRL | Qt::Key_O), {"Alt+Ö", "", "Ctrl+O"}},
        {"&Info", QKeySequence(), {"Alt+I", "", ""}},
        {"Ohne", QKeySequence(Qt::CTRL | Qt::Key_Q), {"", "", "Ctrl+Q"}},
        {"Ohne", QKeySequence(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        QWidget window;
        auto* button = new TRxSpeedButton(&window);
        button->setCaption(QString::fromUtf8(c.caption));
        button->setShortCut(c.shortCut);
        QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
        EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), c.binding);
    }
}

// Read as the bridge reads an open menu: its items through the menu's children.
TEST(Accessibility, aMenuItemsKeyBindingIsItsLetterInTheMnemonicField)
{
    // In an open menu the letter alone chooses the item, so there is no "Alt+" as with a button.
    // The letter is given in upper case, "ü" as "Ü"; a disabled item keeps its binding, and "&&"
    // is no mnemonic.
    const struct {
        const char* caption;
        bool enabled;
        QStringList binding;
    } cases[] = {
        {"&Normal", true, {"N", "", ""}}, {"&Mit Vorlage", true, {"M", "", ""}},
        {"&über", true, {"Ü", "", ""}},   {"Tom && &Jerry", false, {"J", "", ""}},
        {"Tom && Jerry", true, {}},       {"Ohne", true, {}},
    };
    TPopupMenu menu;
    for (const auto& c : cases)
        menu.addItem(QString::fromUtf8(c.caption))->setEnabled(c.enabled);
    // A menu of plain Qt for comparison: its items must not get the bindings of TPopupMenu.
    QMenu plain;
    plain.addAction(QStringLiteral("&Fremd"));

    QWidget opener;
    ASSERT_TRUE(GuiTest::showActive(opener));
    // What was seen of one item while the menu was open. Values are copied, because the state and
    // the geometry are only meaningful until it closes.
    struct Read {
        QAccessible::Role role;
        QString name;
        QStringList binding;
        bool disabled, focused;
        QRect rect, expectedRect;
        bool parentIsMenu;
    };
    std::vector<Read> read;
    QStringList plainBinding;
    GuiTest::whenModalShown([&] {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Highlights the first item, which is why the loop below expects focus at index 0 alone.
        QTest::keyClick(open, Qt::Key_Down);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(open);
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* item = face->child(i);
            QAccessibleActionInterface* actions = item->actionInterface();
            // Child i of the interface is taken to be action i of the menu; name and rectangle
            // would disagree if the order differed.
            const QRect geometry = open->actionGeometry(open->actions().at(i));
            // An item without an action interface is recorded as "no actions", a value that no
            // case expects, instead of being followed as a null pointer.
            read.push_back({item->role(), item->text(QAccessible::Name),
                            actions ? actions->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                                    : QStringList{QStringLiteral("no actions")},
                            item->state().disabled, item->state().focused, item->rect(),
                            geometry.translated(open->mapToGlobal(QPoint(0, 0))), item->parent() == face});
        }
        QAccessibleInterface* other = QAccessible::queryAccessibleInterface(&plain)->child(0);
        plainBinding = other->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
        // Lets the popup call below return.
        open->close();
    });
    menu.popup(opener.mapToGlobal(QPoint(0, 0)), &opener);

    // Fails if the callback did not run, and keeps the index into cases within bounds.
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t i = 0; i < read.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(read[i].role, QAccessible::MenuItem);
        // Drops each "&" that is not followed by another one. In "Tom && &Jerry" the first stays,
        // while the second, before the blank, and the third, before the J, go: "Tom & Jerry".
        EXPECT_EQ(read[i].name, QString::fromUtf8(c.caption).remove(QRegularExpression(QStringLiteral("&(?!&)"))));
        EXPECT_EQ(read[i].binding, c.binding);
        EXPECT_EQ(read[i].disabled, !c.enabled);
        EXPECT_EQ(read[i].focused, i == 0) << "the highlighted item only";
        EXPECT_EQ(read[i].rect, read[i].expectedRect);
        // Two empty rectangles would also be equal, so equality alone proves nothing.
        EXPECT_FALSE(read[i].rect.isEmpty());
        EXPECT_TRUE(read[i].parentIsMenu);
    }
    EXPECT_EQ(plainBinding, QStringList()) << "another menu's items stay Qt's";
}

// That a change is announced is seen through the real bridge, in the
// end-to-end test: offscreen, Qt sends no accessibility events at all.
TEST(Accessibility, statusPanelsAreStaticTextsNamedByTheirText)
{
    TStatusBar bar;
    bar.resize(362, 23);
    bar.addPanel(80, Qt::AlignHCenter);
    bar.addPanel(50);
    bar.setPanelText(0, QStringLiteral("1: 1"));
    QAccessibleInterface* barFace = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_EQ(barFace->childCount(), 2);
    // The child interface is fetched once and must answer with the new text after the change.
    QAccessibleInterface* position = barFace->child(0);
    EXPECT_EQ(position->role(), QAccessible::StaticText);
    EXPECT_EQ(position->text(QAccessible::Name), QStringLiteral("1: 1"));
    bar.setPanelText(0, QStringLiteral("2: 1"));
    EXPECT_EQ(position->text(QAccessible::Name), QStringLiteral("2: 1"));
    EXPECT_EQ(barFace->child(1)->text(QAccessible::Name), QString());
}

TEST(Accessibility, aPanelThatHoldsControlsIsAPane)
{
    TPanel toolbar;
    new TRxSpeedButton(&toolbar);
    // The role is asked for after the button has been added, since it is the child that makes the
    // panel a pane here.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&toolbar)->role(), QAccessible::Pane);
}

}  // namespace

namespace {

// A form is active while it has the keyboard: the bridge announces a form
// anew whenever the keyboard leaves or reaches it and the form says active.
TEST(Accessibility, aFormIsAFrameUntilItIsShownModallyAndActiveWhileItHasTheKeyboard)
{
    TForm owner;
    owner.resize(300, 200);
    owner.setWindowTitle(QStringLiteral("Kladdo"));
    auto* bar = new TStatusBar(&owner);
    QAccessibleInterface* ownerFace = QAccessible::queryAccessibleInterface(&owner);
    // A form that is not modal has the role Window, and its title is its name.
    EXPECT_EQ(ownerFace->role(), QAccessible::Window);
    EXPECT_EQ(ownerFace->text(QAccessible::Name), QStringLiteral("Kladdo"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->role(), QAccessible::StatusBar);
    ASSERT_TRUE(GuiTest::showActive(owner));
    EXPECT_TRUE(ownerFace->state().active);

    TForm form;
    form.resize(200, 100);
    // One interface is kept before, during and after the modal run; the role must change with the
    // form's state each time it is asked.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&form);
    EXPECT_EQ(face->role(), QAccessible::Window);
    // The three start with the opposite of what is expected, so the test also fails if the
    // callback never runs.
    QAccessible::Role whileModal = QAccessible::NoRole;
    bool ownerActiveWhileModal = true;
    bool activeWhileModal = false;
    GuiTest::whenModalShown([&] {
        whileModal = face->role();
        ownerActiveWhileModal = ownerFace->state().active;
        activeWhileModal = face->state().active;
        // Ends the modal loop; without it showModal would not return.
        form.close();
    });
    form.showModal();
    EXPECT_EQ(whileModal, QAccessible::Dialog);
    EXPECT_FALSE(ownerActiveWhileModal);
    EXPECT_TRUE(activeWhileModal);
    // Back to the first role, so being a dialog is not left over from the modal run.
    EXPECT_EQ(face->role(), QAccessible::Window);
}

// A label underlines its "&" by being its own buddy; a screen reader must not
// read that as the label of a control and skip it.
TEST(Accessibility, aLabelIsAStaticTextWithoutRelationsToItself)
{
    QWidget dialog;
    auto* label = new TLabel(&dialog);
    label->setCaption(QStringLiteral("Tom && &Jerry"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Tom & Jerry"));
    // The buddy link to itself would otherwise appear as a relation between label and labelled
    // control.
    EXPECT_TRUE(face->relations().isEmpty());
}

// A menu that opens with nothing highlighted takes the focus, named after
// what opened it, so a screen reader announces it; whichever way it closes,
// the focus moves back to the control that had it. Qt's bridge announces a
// move of the focus, not a focus event sent to a widget that kept it (with
// offscreen Qt sends no accessibility events, so the moves are what is seen).
// While the menu is open its window is not the active one, nor while a
// dialog it opened runs.
TEST(Accessibility, aMenuOpenedWithNothingHighlightedHasTheFocusAndGivesItBack)
{
    const struct {
        const char* name;
        bool textArea;                      // the text area's own menu, else the New button's
        // How the menu is closed. It runs inside the callback, while the menu is open.
        std::function<void(QMenu*)> close;
    } cases[] = {
        {"New menu, item by its letter", false, [](QMenu* m) { QTest::keyClick(m, Qt::Key_N); }},
        {"New menu, Down and Return", false,
         [](QMenu* m) {
             QTest::keyClick(m, Qt::Key_Down);
             QTest::keyClick(m, Qt::Key_Return);
         }},
        {"New menu, Esc", false, [](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape); }},
        {"text area menu, Esc", true, [](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so focus, menu and undo history start fresh.
        TForm window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new TRxSpeedButton(&window);
        button->setCaption(QStringLiteral("&Neu"));
        TPopupMenu menu;
        menu.addItem(QStringLiteral("&Normal"));
        menu.addItem(QStringLiteral("&Mit Vorlage"));
        button->setDropDownMenu(&menu);
        auto* memo = new TMemo(&window);
        // The widget that has the keyboard before the menu opens and must have it again
        // afterwards. The speed button is not a candidate, as it takes no focus itself.
        QWidget* focused = c.textArea ? static_cast<QWidget*>(memo) : new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(focused);
        ASSERT_TRUE(GuiTest::showActive(window));
        focused->setFocus();
        // Typing gives the text area something to undo and to select, which is why its menu is
        // expected to offer just those two items.
        if (c.textArea)
            QTest::keyClicks(memo, QStringLiteral("abc"));

        std::vector<std::string> moves;
        // Connected after the focus has been set and the text typed, so that moves holds nothing
        // but what the menu causes.
        const auto watch = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget* from, QWidget* to) {
            // A null widget is what Qt passes when the focus leaves the application's widgets; it
            // would appear as "none" in the list.
            const auto name = [](QWidget* w) { return std::string(w ? w->metaObject()->className() : "none"); };
            moves.push_back(name(from) + ">" + name(to));
        });
        // These start with values that fail the checks below if the callback does not run.
        bool menuFocused = false;
        QString menuName;
        QString menuItems;
        bool windowActive = true;
        int indexInApplication = -1;
        QAccessibleInterface* menuParent = nullptr;
        QAccessibleInterface* menuFromApplication = nullptr;
        GuiTest::whenModalShown([&] {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(open);
            menuFocused = face->state().focused;
            menuName = face->text(QAccessible::Name);
            menuItems = face->text(QAccessible::Description);
            windowActive = QAccessible::queryAccessibleInterface(&window)->state().active;
            QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
            // The index is looked up from the parent's side and the child fetched back by it, so
            // both directions of the link are covered. It is -1 when the application does not list
            // the menu.
            indexInApplication = application->indexOfChild(face);
            menuParent = face->parent();
            menuFromApplication = indexInApplication >= 0 ? application->child(indexInApplication) : nullptr;
            // Comes last, because closing may take the menu's focus and interface state with it.
            c.close(open);
        });
        // Shift+F10 asks the text area for its own menu; the button's menu is opened by a direct
        // call.
        if (c.textArea)
            QTest::keyClick(memo, Qt::Key_F10, Qt::ShiftModifier);
        else
            button->dropDown();
        // Lets focus changes that are still queued arrive before the moves are compared.
        QCoreApplication::processEvents();

        EXPECT_TRUE(menuFocused);
        EXPECT_EQ(menuName, c.textArea ? QString() : QStringLiteral("Neu"));
        EXPECT_EQ(menuItems,
                  c.textArea ? QStringLiteral("Rückgängig, Alles markieren") : QStringLiteral("Normal, Mit Vorlage"))
            << "only what can be chosen";
        // The slot refers to moves, which ends with this round of the loop, while qApp lives on.
        QObject::disconnect(watch);
        const std::string focusedClass = focused->metaObject()->className();
        // Exactly two moves: to the menu and straight back. A stop at "none" in between would add
        // entries and fail.
        EXPECT_EQ(moves, (std::vector<std::string>{focusedClass + ">QMenu", "QMenu>" + focusedClass}));
        EXPECT_TRUE(focused->hasFocus());
        EXPECT_FALSE(windowActive) << "the window announced active again beside its menu";
        // A reader takes a focused object that its parent does not list for a dead one.
        EXPECT_EQ(menuParent, QAccessible::queryAccessibleInterface(qApp));
        EXPECT_GE(indexInApplication, 0);
        EXPECT_NE(menuFromApplication, nullptr);
        // With the menu closed, the window must say active again.
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(&window)->state().active);
    }
}

}  // namespace

/*
 * Checks what Qt's accessibility layer reports for speed buttons, status bar panels and a tool
 * panel. Each test builds the widget without showing it, asks
 * QAccessible::queryAccessibleInterface for its interface, and reads or drives it as a screen
 * reader would. Qt's cache owns these interfaces, so the tests hold plain pointers and delete
 * nothing.
 */
#include "Panel.h"
#include "PopupMenu.h"
#include "RxSpeedButton.h"
#include "StatusBar.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Accessibility, speedButtonsReadAsTheirCaptionWithTheHintAndAPressAction)
{
    QWidget window;
    TPopupMenu menu;
    menu.addItem(QStringLiteral("&Normal"));
    // The expected name is the caption with its mnemonic marker gone and "&&" turned into a single
    // "&". The first case also gets a menu, which adds the show-menu action and changes the role.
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
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        // Asserted, not expected: the lines below go through the pointer.
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), c.role);
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(face->text(QAccessible::Description), QString::fromUtf8(c.hint));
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
    // The wait allows for a click that arrives from the event loop. It ends at the first click, so
    // a second one would show up in the last count below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 2000));
    EXPECT_EQ(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{"Alt+S"});

    button->setEnabled(false);
    // The same interface answers for the button's new state, so the list must follow the button
    // and not be fixed when the interface is made.
    EXPECT_TRUE(actions->actionNames().isEmpty());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(button->isDown()) << "a press action under way shows the button down";
    EXPECT_EQ(clicks, 1);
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
    // This pointer is kept across the change of text below, which shows that the name is read anew
    // at each query.
    QAccessibleInterface* position = barFace->child(0);
    EXPECT_EQ(position->role(), QAccessible::StaticText);
    EXPECT_EQ(position->text(QAccessible::Name), QStringLiteral("1: 1"));
    bar.setPanelText(0, QStringLiteral("2: 1"));
    EXPECT_EQ(position->text(QAccessible::Name), QStringLiteral("2: 1"));
    // The second panel was never given a text, yet it is still a child.
    EXPECT_EQ(barFace->child(1)->text(QAccessible::Name), QString());
}

TEST(Accessibility, aPanelThatHoldsControlsIsAPane)
{
    TPanel toolbar;
    new TRxSpeedButton(&toolbar);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&toolbar)->role(), QAccessible::Pane);
}

}  // namespace

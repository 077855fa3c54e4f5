#pragma once

class QMenu;

// Makes our components readable through the platform's accessibility bridge:
// what Qt cannot know of them (a speed button's caption, hint and drop-down
// menu; a panel that only holds other controls; a form that is a main window
// or a dialog; a status bar; a label that only leads to itself) comes from here.
void installAccessibility();

// A menu that opens with no item highlighted still tells a screen reader that
// it is there: it holds the keyboard focus while it is open, so the reader
// hears its name and items, and hands the focus back when it closes, whether
// an item was chosen by the mouse, Return or its letter.
void announceMenuWhenShown(QMenu& menu);

// The items of the menu, added to it by QMenu::addAction, give a screen reader
// their letters as the key that chooses them in the open menu. Asked before
// the menu is first read: Qt keeps what it made of an item.
void readItemKeys(QMenu& menu);

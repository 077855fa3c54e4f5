#include "ActiveWindowKeeper.h"

#include <QApplication>
#include <QGuiApplication>

ActiveWindowKeeper::ActiveWindowKeeper()
    : previous(QApplication::activeWindow())
{
}

ActiveWindowKeeper::~ActiveWindowKeeper()
{
    if (!previous || !previous->isVisible() || QApplication::activeWindow() == previous)
        return;
    // Qt hands the keyboard to the window as the modal one hides, while that
    // one still blocks it: the window then has the keyboard but is not made
    // active, and its control gets no focus (a screen reader hears the window
    // and nothing more) until the window manager happens to take the keyboard
    // away and give it back. Completed here, so the control's focus comes
    // every time, before whatever the caller changes next.
    if (QGuiApplication::focusWindow() == previous->windowHandle())
        QApplication::setActiveWindow(previous);
    else
        previous->activateWindow();
}

#include "ActiveWindowKeeper.h"

#include "Accessibility.h"

#include <QApplication>

ActiveWindowKeeper::ActiveWindowKeeper()
    : previous(QApplication::activeWindow())
{
}

ActiveWindowKeeper::~ActiveWindowKeeper()
{
    if (!previous || !previous->isVisible())
        return;
    announceFocusOnReturn(*previous);
    if (QApplication::activeWindow() != previous)
        previous->activateWindow();
}

#include "ActiveWindowKeeper.h"

#include <QApplication>

ActiveWindowKeeper::ActiveWindowKeeper()
    : previous(QApplication::activeWindow())
{
}

ActiveWindowKeeper::~ActiveWindowKeeper()
{
    if (previous && previous->isVisible() && QApplication::activeWindow() != previous)
        previous->activateWindow();
}

#pragma once

#include <QPointer>
#include <QWidget>

// Remembers the active window while a modal window runs and activates it
// again afterwards, so focus returns where the user left it.
class ActiveWindowKeeper {
public:
    ActiveWindowKeeper();
    ~ActiveWindowKeeper();
    ActiveWindowKeeper(const ActiveWindowKeeper&) = delete;
    ActiveWindowKeeper& operator=(const ActiveWindowKeeper&) = delete;

private:
    QPointer<QWidget> previous;
};

#pragma once

#include "QtPrinters.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Helpers for GUI tests.
namespace GuiTest {

// The private configuration folder the test main set up.
QString configHome();

// Runs action once the next modal dialog, menu or message box is up (polls
// every 20 ms, gives up after timeoutMs). Arm it before the event that opens it.
void whenModalShown(std::function<void()> action, int timeoutMs = 5000);

// Runs a real event loop for ms milliseconds, so idle moments happen
// (unlike processEvents, which never waits).
void runEventLoop(int ms);

// Shows window and waits until it is the active window; false if it never becomes so.
bool showActive(QWidget& window);

// Moves the pointer to a global point and lets the program see it.
void movePointer(const QPoint& globalPos);

// While it lives, adds each plain character typed into a widget of window
// (no modifier) to typed.
class TypedInto : public QObject {
public:
    TypedInto(QWidget& window, QStringList& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    QStringList& m_typed;
};

}  // namespace GuiTest

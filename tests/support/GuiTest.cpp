/*
 * Lets a test act on a window whose own event loop blocks the test: a timer armed beforehand keeps
 * ticking inside that nested loop and runs the test's action there.
 */
#include "GuiTest.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace GuiTest {

QString configHome()
{
    return QString::fromUtf8(std::getenv("XDG_CONFIG_HOME"));
}

void whenModalShown(std::function<void()> action, int timeoutMs)
{
    auto elapsed = std::make_shared<int>(0);
    // Owned by the application, so a timer still waiting when the tests end is freed.
    auto timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    // Elapsed time is counted in ticks, not by a clock: 5000 ms means giving up at the 250th tick,
    // silently and without running the action.
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, timeoutMs, action] {
        *elapsed += timer->interval();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            modal = QApplication::activePopupWidget();
        if (modal && modal->isVisible()) {
            // Stopped first, since the action may spin an event loop, where another tick would run
            // it again.
            timer->stop();
            timer->deleteLater();
            action();
        } else if (*elapsed >= timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    // Fires only once exec() runs, so even 0 ms ends the loop.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void movePointer(const QPoint& globalPos)
{
    QCursor::setPos(globalPos);
    runEventLoop(30);
}

}  // namespace GuiTest

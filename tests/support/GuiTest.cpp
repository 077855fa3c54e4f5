/*
 * Lets a test act on a dialog or menu that blocks the code opening it, and wait in real event
 * loops. An armed action runs from a timer that ticks inside the blocking window's own event loop.
 * The typing recorder filters the whole application's events but consumes none.
 */
#include "GuiTest.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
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
    // Counts nominal intervals, not clock time: 5000 ms is 250 ticks of 20. At the limit the
    // action is dropped silently.
    auto elapsed = std::make_shared<int>(0);
    // Owned by the application, so a timer still waiting when the tests end is freed.
    auto timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, timeoutMs, action] {
        *elapsed += timer->interval();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            modal = QApplication::activePopupWidget();
        if (modal && modal->isVisible()) {
            // Stopped before the action, which may run an event loop itself: another tick there
            // would start it again.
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

TypedInto::TypedInto(QWidget& window, QStringList& typed)
    : m_window(window)
    , m_typed(typed)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool TypedInto::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && widget->window() == &m_window) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift is a modifier too, so a capital typed with it is left out, as is Return, whose
        // text is a control character.
        if (key->modifiers() == Qt::NoModifier && !key->text().isEmpty() && key->text().at(0).isPrint())
            m_typed << key->text();
    }
    return false;
}

}  // namespace GuiTest

/*
 * Holds back a key release aimed at a hidden window and hands it to the visible window that has
 * the keyboard. An application-wide filter swallows the release and posts a copy to the keeper
 * itself; deliverWaiting sends it on at once or, with no such window yet, when the focus window
 * changes.
 */
#include "KeyReleases.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <memory>

namespace {

class LateRelease : public QEvent {
public:
    // Cloned because the original event does not outlive its dispatch.
    explicit LateRelease(const QKeyEvent& release)
        : QEvent(type())
        , release(release.clone())
    {
    }

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    std::unique_ptr<QKeyEvent> release;
};

class ReleaseKeeper : public QObject {
public:
    ReleaseKeeper()
        : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { deliverWaiting(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        // The copy sent on by deliverWaiting is not spontaneous, so it is not caught again.
        if (event->type() != QEvent::KeyRelease || !event->spontaneous() || !window || window->isVisible())
            return false;
        // Posted, so it arrives after the handler of the press (a load, say).
        QCoreApplication::postEvent(this, new LateRelease(*static_cast<QKeyEvent*>(event)));
        return true;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != LateRelease::type())
            return QObject::event(event);
        // There is one slot: a newer release replaces one still waiting.
        m_waiting = std::move(static_cast<LateRelease*>(event)->release);
        deliverWaiting();
        return true;
    }

private:
    // To the window that has the keyboard, once there is one again.
    void deliverWaiting()
    {
        QWindow* window = QGuiApplication::focusWindow();
        if (!m_waiting || !window || !window->isVisible())
            return;
        // Emptied before sending, so a focus change during delivery cannot send it twice.
        const std::unique_ptr<QKeyEvent> release = std::move(m_waiting);
        QCoreApplication::sendEvent(window, release.get());
    }

    std::unique_ptr<QKeyEvent> m_waiting;
};

}  // namespace

void keepKeyReleases()
{
    // Owned by the application object, which must exist by now.
    new ReleaseKeeper;
}

#include "KeyReleases.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <memory>

namespace {

class LateRelease : public QEvent {
public:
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
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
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
        QWindow* window = QGuiApplication::focusWindow();
        if (window && window->isVisible())
            QCoreApplication::sendEvent(window, static_cast<LateRelease*>(event)->release.get());
        return true;
    }
};

}  // namespace

void keepKeyReleases()
{
    new ReleaseKeeper;
}

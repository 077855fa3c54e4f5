#include "HeldKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

QEvent::Type handOnType()
{
    static const auto registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

// A copy that is not spontaneous: handed on, a press goes through the
// shortcuts as a replayed key does, and the filter lets it pass.
std::unique_ptr<QKeyEvent> copyOf(const QKeyEvent& key)
{
    auto copy = std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                                            key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                                            key.isAutoRepeat(), key.count(), key.device());
    copy->setTimestamp(key.timestamp());
    return copy;
}

}  // namespace

HeldKeys::HeldKeys(QObject* owner)
    : QObject(owner)
{
}

HeldKeys::~HeldKeys() = default;

void HeldKeys::hold()
{
    if (m_state == State::idle)
        QCoreApplication::instance()->installEventFilter(this);
    m_state = State::holding;
}

void HeldKeys::letGo()
{
    if (m_state != State::holding)
        return;
    m_state = State::lettingGo;
    QCoreApplication::postEvent(this, new QEvent(handOnType()));
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (m_state == State::idle || !event->spontaneous() || !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken, so Qt tries no shortcut now and hands the press itself over.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        m_keys.push_back({static_cast<QWindow*>(watched), copyOf(*static_cast<QKeyEvent*>(event))});
        return true;
    default: return false;
    }
}

bool HeldKeys::event(QEvent* event)
{
    if (event->type() != handOnType())
        return QObject::event(event);
    if (m_state == State::lettingGo)
        handOnNext();
    return true;
}

void HeldKeys::handOnNext()
{
    if (m_keys.empty()) {
        stop();
        return;
    }
    const Key key = std::move(m_keys.front());
    m_keys.pop_front();
    // Posted before this one is handed on: a dialog that it opens gets the
    // next one in its own loop, as it would a key typed there.
    QCoreApplication::postEvent(this, new QEvent(handOnType()));
    QWindow* window = key.window && key.window->isVisible() ? key.window.data() : QGuiApplication::focusWindow();
    if (window)
        QCoreApplication::sendEvent(window, key.event.get());
}

void HeldKeys::stop()
{
    m_state = State::idle;
    QCoreApplication::instance()->removeEventFilter(this);
}

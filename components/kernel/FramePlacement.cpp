#include "FramePlacement.h"

#include "FrameExtents.h"
#include "WindowFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

FramePlacement::FramePlacement(QWidget& window, Rule rule)
    : QObject(&window)
    , window(window)
    , rule(rule)
{
    window.installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FramePlacement::~FramePlacement()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void FramePlacement::place()
{
    const QScreen* where = window.screen();
    if (!where)
        return;
    const QRect screenRect = where->geometry();
    // The frame counts in the size (known once the window manager has
    // announced it). For a window, move() places the frame as Qt knows it,
    // which may lie inside the one the system draws.
    const QRect frame = WindowFrame::outerFrame(window);
    placedFrameSize = frame.size();
    const QPoint at = screenRect.topLeft() + rule(screenRect.size(), placedFrameSize);
    window.move(at + (window.frameGeometry().topLeft() - frame.topLeft()));
    placedCorner = WindowFrame::frameCorner(window);
    // Once shown: before, Qt would put it back where its own pixels allow.
    QMetaObject::invokeMethod(this, &FramePlacement::align, Qt::QueuedConnection);
}

void FramePlacement::align()
{
    if (following && WindowFrame::alignFrame(window, rule))
        placedCorner = WindowFrame::frameCorner(window);
}

void FramePlacement::follow()
{
    if (!following)
        return;
    const QRect frame = WindowFrame::outerFrame(window);
    if (frame.size() != placedFrameSize)
        place();
    else if (frame.size() != window.size() && WindowFrame::frameCorner(window) != placedCorner)
        following = false;     // framed, and moved elsewhere: by the user
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        if (window.isWindow() && !event->spontaneous()) {
            FrameExtents::request(window);
            place();
            following = true;
        }
        break;
    case QEvent::Move:
        if (event->spontaneous())
            follow();
        break;
    case QEvent::Hide:
        if (!event->spontaneous())
            following = false;
        break;
    default: break;
    }
    return false;
}

bool FramePlacement::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Qt reads the new extents only after this event: look once it has.
    if (following && FrameExtents::isAnnouncement(eventType, message))
        QMetaObject::invokeMethod(this, &FramePlacement::follow, Qt::QueuedConnection);
    return false;
}

/*
 * A window of fixed size that can centre itself on the screen and run modally. Centring starts in
 * showEvent with the frame size known by then, and followFrame repeats it when the frame's size
 * changes, until the user moves the window or it is hidden. showModal runs a nested event loop;
 * hiding the form, or destroying it, ends that loop, and setModalResult gets there by closing the
 * form.
 */
#include "Form.h"

#include "ActiveWindowKeeper.h"
#include "Application.h"
#include "FrameExtents.h"

#include <QEventLoop>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

TForm::TForm(QWidget* parent)
    : QWidget(parent)
{
    applyWindowFlags();
}

TForm::~TForm()
{
    // Lets a running showModal return; it finds out through its QPointer that the form is gone.
    if (m_modalLoop)
        m_modalLoop->exit();
}

TForm::TBorderStyle TForm::borderStyle() const
{
    return m_borderStyle;
}

void TForm::setBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    applyWindowFlags();
}

TForm::TPosition TForm::position() const
{
    return m_position;
}
void TForm::setPosition(TPosition newPosition)
{
    m_position = newPosition;
}

void TForm::applyWindowFlags()
{
    const Qt::WindowFlags kind = m_borderStyle == bsToolWindow ? Qt::Tool : Qt::Window;
    const Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                    | Qt::WindowCloseButtonHint;
    // setWindowFlags hides the window, so the state is noted first and a visible form is shown
    // again.
    const bool visible = isVisible();
    setWindowFlags(kind | buttons);
    if (visible)
        show();
}

void TForm::completeCreation(const std::function<void()>& onCreate)
{
    // Freezes the size reached so far, before onCreate runs: a plain resize() in the handler no
    // longer changes it.
    setFixedSize(size());
    if (onCreate)
        TApplication::instance()->guard(onCreate);
}

QPoint TForm::centredPosition(const QSize& screen, const QSize& window)
{
    // A frame of 362 by 340 on a 1920 by 1080 screen goes to 779, 370. A window larger than the
    // screen is held at 0, so its top left corner stays in view.
    return {std::max(0, (screen.width() - window.width()) / 2), std::max(0, (screen.height() - window.height()) / 2)};
}

void TForm::centreOnScreen()
{
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect screenRect = where->geometry();
    // For a window, move() places the frame, and the frame counts in the size
    // (known once the window manager has announced it).
    m_centredFrameSize = frameGeometry().size();
    m_centredAt = screenRect.topLeft() + centredPosition(screenRect.size(), m_centredFrameSize);
    move(m_centredAt);
}

void TForm::followFrame()
{
    if (!m_followingFrame)
        return;
    const QRect frame = frameGeometry();
    // A new frame size means the extents have just become known, so centre again. If the frame is
    // no larger than the window itself, they are still unknown and the position says nothing yet.
    if (frame.size() != m_centredFrameSize)
        centreOnScreen();
    else if (frame.size() != size() && frame.topLeft() != m_centredAt)
        m_followingFrame = false;     // framed, and moved elsewhere: by the user
}

void TForm::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, such as restoring a minimized window, and
    // must not move it.
    if (isWindow() && !event->spontaneous() && m_position == poScreenCenter) {
        FrameExtents::request(*this);
        centreOnScreen();
        m_followingFrame = true;
    }
    QWidget::showEvent(event);
}

void TForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (event->spontaneous())
        followFrame();
}

bool TForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    // Qt reads the new extents only after this event: look once it has.
    if (m_followingFrame && FrameExtents::isAnnouncement(eventType, message))
        QMetaObject::invokeMethod(this, &TForm::followFrame, Qt::QueuedConnection);
    return QWidget::nativeEvent(eventType, message, result);
}

void TForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimizing arrives as a spontaneous hide; it neither stops the following nor ends the modal
    // loop.
    if (!event->spontaneous())
        m_followingFrame = false;
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->exit();
}

int TForm::showModal()
{
    ActiveWindowKeeper keeper;
    QEventLoop loop;
    m_modalResult = mrNone;
    m_modalLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // Code run by the loop may delete the form. After that no member may be touched, so the result
    // is a plain mrCancel.
    QPointer<TForm> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (!self)
        return mrCancel;
    // The loop is a local variable, so the pointer must go before the return; cleared before
    // hide(), it also keeps hideEvent from calling exit on a finished loop.
    m_modalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    // Closed without a choice, for instance by the title bar's button, counts as Cancel.
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    return m_modalResult;
}

int TForm::modalResult() const
{
    return m_modalResult;
}

void TForm::setModalResult(int result)
{
    m_modalResult = result;
    // Closing hides the form, and hideEvent ends the loop. Outside showModal the result is just
    // stored, and mrNone leaves the form open.
    if (result != mrNone && m_modalLoop)
        close();
}

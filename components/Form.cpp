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
    if (modalLoop)
        modalLoop->exit();
}

TForm::TBorderStyle TForm::BorderStyle() const { return borderStyle; }

void TForm::setBorderStyle(TBorderStyle style)
{
    borderStyle = style;
    applyWindowFlags();
}

TForm::TPosition TForm::Position() const { return position; }
void TForm::setPosition(TPosition newPosition) { position = newPosition; }

void TForm::applyWindowFlags()
{
    const Qt::WindowFlags kind = borderStyle == bsToolWindow ? Qt::Tool : Qt::Window;
    const Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint;
    const bool visible = isVisible();
    setWindowFlags(kind | buttons);
    if (visible)
        show();
}

void TForm::completeCreation(const std::function<void()>& onCreate)
{
    setFixedSize(size());
    if (onCreate)
        TApplication::instance()->guard(onCreate);
}

QPoint TForm::centredPosition(const QSize& screen, const QSize& window)
{
    return {std::max(0, (screen.width() - window.width()) / 2),
            std::max(0, (screen.height() - window.height()) / 2)};
}

void TForm::centreOnScreen()
{
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect screenRect = where->geometry();
    // For a window, move() places the frame, and the frame counts in the size
    // (known once the window manager has announced it).
    centredFrameSize = frameGeometry().size();
    centredAt = screenRect.topLeft() + centredPosition(screenRect.size(), centredFrameSize);
    move(centredAt);
}

void TForm::followFrame()
{
    if (!followingFrame)
        return;
    const QRect frame = frameGeometry();
    if (frame.size() != centredFrameSize)
        centreOnScreen();
    else if (frame.size() != size() && frame.topLeft() != centredAt)
        followingFrame = false;     // framed, and moved elsewhere: by the user
}

void TForm::showEvent(QShowEvent* event)
{
    if (isWindow() && !event->spontaneous() && position == poScreenCenter) {
        FrameExtents::request(*this);
        centreOnScreen();
        followingFrame = true;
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
    if (followingFrame && FrameExtents::isAnnouncement(eventType, message))
        QMetaObject::invokeMethod(this, &TForm::followFrame, Qt::QueuedConnection);
    return QWidget::nativeEvent(eventType, message, result);
}

void TForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        followingFrame = false;
    if (modalLoop && !event->spontaneous())
        modalLoop->exit();
}

int TForm::ShowModal()
{
    ActiveWindowKeeper keeper;
    QEventLoop loop;
    modalResult = mrNone;
    modalLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QPointer<TForm> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (!self)
        return mrCancel;
    modalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    if (modalResult == mrNone)
        modalResult = mrCancel;
    return modalResult;
}

int TForm::ModalResult() const { return modalResult; }

void TForm::setModalResult(int result)
{
    modalResult = result;
    if (result != mrNone && modalLoop)
        close();
}

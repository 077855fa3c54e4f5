/*
 * Keeps a form at a fixed size and runs it modally in a nested event loop. While showModal waits,
 * m_modalLoop points at its local loop; a result given to setModalResult closes the form, and the
 * hideEvent that follows ends the loop. Centring is left to a FramePlacement child.
 */
#include "Form.h"

#include "ActiveWindowKeeper.h"
#include "Application.h"
#include "FramePlacement.h"
#include "WindowFrame.h"

#include <QEventLoop>
#include <QHideEvent>
#include <QPointer>

#include <algorithm>

TForm::TForm(QWidget* parent)
    : QWidget(parent)
{
    applyWindowFlags();
}

TForm::~TForm()
{
    // Lets showModal return mrCancel when the form is deleted while modal.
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
    if (m_position == poScreenCenter && !m_placement)
        m_placement = new FramePlacement(*this, &TForm::centredPosition);
    else if (m_position != poScreenCenter && m_placement)
        delete m_placement.data();
}

void TForm::applyWindowFlags()
{
    const Qt::WindowFlags kind = m_borderStyle == bsToolWindow ? Qt::Tool : Qt::Window;
    const Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                    | Qt::WindowCloseButtonHint;
    // setWindowFlags hides a shown widget, so a visible form is shown again.
    const bool visible = isVisible();
    setWindowFlags(kind | buttons | WindowFrame::fixedFrameFlags());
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
    // A window 301 pixels wide on a 1024 pixel screen gets 361; one wider than the screen gets 0.
    return {std::max(0, (screen.width() - window.width()) / 2), std::max(0, (screen.height() - window.height()) / 2)};
}

void TForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides, such as minimising, come from the window system and leave the form modal.
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->exit();
}

int TForm::showModal()
{
    // Declared first, so destroyed last: focus goes back once the form is hidden or gone.
    ActiveWindowKeeper keeper;
    QEventLoop loop;
    m_modalResult = mrNone;
    m_modalLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QPointer<TForm> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (!self)
        return mrCancel;
    // Cleared before hide(), so hideEvent cannot reach the finished loop.
    m_modalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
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
    if (result != mrNone && m_modalLoop)
        close();
}

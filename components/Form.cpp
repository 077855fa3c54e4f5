#include "Form.h"

#include "ActiveWindowKeeper.h"
#include "Application.h"

#include <QEventLoop>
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
    // (known once the window system has framed the window).
    const QSize outer = frameGeometry().size();
    move(screenRect.topLeft() + centredPosition(screenRect.size(), outer));
}

void TForm::showEvent(QShowEvent* event)
{
    if (isWindow() && !event->spontaneous() && position == poScreenCenter) {
        centreOnScreen();
        frameUnknownAtCentring = frameGeometry().size() == size();
    }
    QWidget::showEvent(event);
}

void TForm::paintEvent(QPaintEvent* event)
{
    // A window manager adds its frame only once the window is mapped: at the
    // first paint, centre again if the frame has become known.
    if (frameUnknownAtCentring) {
        frameUnknownAtCentring = false;
        if (frameGeometry().size() != size())
            centreOnScreen();
    }
    QWidget::paintEvent(event);
}

void TForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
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

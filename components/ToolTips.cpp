/*
 * Shows one tip window for the control under the pointer, driven by two single-shot timers.
 * pointerOver starts the show timer, showTip fills and places the window and starts the hide
 * timer, and cancel stops both. lastTipNotCancelled decides the next delay: moving from a shown
 * tip to another control takes 50 ms, while a cancelled or timed-out tip brings back 500 ms.
 */
#include "ToolTips.h"

#include <QApplication>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QToolTip>
#include <QWidget>

namespace {

QString shortHint(const QString& hint)
{
    // "Open|Opens a file" gives "Open"; with nothing before the bar the result is empty and
    // showTip shows no tip.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

}

ToolTips::ToolTips()
{
    createControls();
    wireEvents();
}

ToolTips::~ToolTips() = default;

void ToolTips::createControls()
{
    tip = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::WindowTransparentForInput | Qt::BypassGraphicsProxyWidget);
    tip->setObjectName(QStringLiteral("KladdoToolTip"));
    tip->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    tip->setPalette(QToolTip::palette());
    tip->setAutoFillBackground(true);
    tip->setFrameStyle(QFrame::Box | QFrame::Plain);
    tip->setLineWidth(1);
    tip->setMargin(1);
    tip->setTextFormat(Qt::PlainText);
    showTimer.setSingleShot(true);
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(hideDelayMs);
}

void ToolTips::wireEvents()
{
    connect(&showTimer, &QTimer::timeout, this, &ToolTips::showTip);
    connect(&hideTimer, &QTimer::timeout, this, &ToolTips::cancel);
}

QWidget* ToolTips::tipControlFor(QWidget* w)
{
    // A window is tested itself but ends the climb, so a dialog does not take its parent window's
    // tip.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property("ShowHint").toBool())
            return w;
    }
    return nullptr;
}

QPoint ToolTips::placeTip(const QRect& control, const QSize& tip, const QRect& screen)
{
    int left = control.left();
    int top = control.top() + control.height() + gapBelowControl;
    // For a 100 x 20 tip under a control at (1000, 740), 24 high, on a 1024 x 768 screen, left
    // moves from 1000 to 924 and top from 770 to 748.
    if (left + tip.width() > screen.left() + screen.width())
        left = screen.left() + screen.width() - tip.width();
    if (top + tip.height() > screen.top() + screen.height())
        top = screen.top() + screen.height() - tip.height();
    // A tip larger than the screen keeps its top left corner visible.
    return {std::max(left, screen.left()), std::max(top, screen.top())};
}

void ToolTips::pointerOver(QWidget* newControl)
{
    // Repeated reports of the same control must not restart the delay, nor bring back a cancelled
    // tip.
    if (newControl == control)
        return;
    control = newControl;
    showTimer.stop();
    hideTip();
    if (control)
        showTimer.start(lastTipNotCancelled ? quickShowDelayMs : showDelayMs);
}

void ToolTips::cancel()
{
    showTimer.stop();
    hideTip();
    lastTipNotCancelled = false;
}

void ToolTips::showTip()
{
    if (!control || !QApplication::activeWindow())
        return;
    const QString text = shortHint(control->property("Hint").toString());
    if (text.isEmpty())
        return;
    tip->setText(text);
    // placeTip needs the size for the new text.
    tip->adjustSize();
    const QRect controlRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QScreen* screen = control->screen();
    const QRect screenRect = screen ? screen->geometry() : controlRect;
    tip->move(placeTip(controlRect, tip->size(), screenRect));
    tip->show();
    tip->raise();
    hideTimer.start();
    lastTipNotCancelled = true;
}

void ToolTips::hideTip()
{
    hideTimer.stop();
    if (tip->isVisible())
        tip->hide();
}

bool ToolTips::isTipWindow(const QWidget* w) const
{
    return w && w->window() == tip.get();
}

bool ToolTips::isShown() const
{
    return tip->isVisible();
}

QString ToolTips::shownText() const
{
    return tip->isVisible() ? tip->text() : QString();
}

QWidget* ToolTips::window() const
{
    return tip.get();
}

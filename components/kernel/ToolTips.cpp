/*
 * Shows a control's hint below it after a delay, in Qt's tip window but with timing of its own.
 * pointerOver takes the control that tipControlFor found and starts showTimer; showTip then shows
 * and moves the tip and starts hideTimer, whose end calls cancel. control is the one under the
 * pointer, lastShown the one whose tip was shown last, until cancel clears it.
 */
#include "ToolTips.h"

#include "HintControl.h"

#include <QApplication>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QToolTip>
#include <QWidget>

namespace {

QString shortHint(const QString& hint)
{
    // "Save|Saves the file" gives "Save"; a hint that starts with the bar gives no tip.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

// QToolTip keeps its window to itself; it is the one tool-tip window shown.
QWidget* shownTipWindow()
{
    if (!QToolTip::isVisible())
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowType() == Qt::ToolTip && w->isVisible())
            return w;
    }
    return nullptr;
}

}  // namespace

ToolTips::ToolTips()
{
    QToolTip::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    showTimer.setSingleShot(true);
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(hideDelayMs);
    wireEvents();
}

ToolTips::~ToolTips() = default;

void ToolTips::wireEvents()
{
    connect(&showTimer, &QTimer::timeout, this, &ToolTips::showTip);
    connect(&hideTimer, &QTimer::timeout, this, &ToolTips::cancel);
}

QWidget* ToolTips::tipControlFor(QWidget* w)
{
    // A control with its switch off is passed over for its parents, up to and including its
    // window.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const THintControl* hinted = THintControl::of(w);
        if (hinted && hinted->showHint())
            return w;
    }
    return nullptr;
}

QPoint ToolTips::placeTip(const QRect& control, const QSize& tip, const QRect& screen)
{
    int left = control.left();
    int top = control.top() + control.height() + gapBelowControl;
    // On a screen 1280 pixels wide, a tip 200 wide at 1200 moves left to 1080.
    if (left + tip.width() > screen.left() + screen.width())
        left = screen.left() + screen.width() - tip.width();
    if (top + tip.height() > screen.top() + screen.height())
        top = screen.top() + screen.height() - tip.height();
    // A tip larger than the screen keeps its top left corner in view.
    return {std::max(left, screen.left()), std::max(top, screen.top())};
}

void ToolTips::pointerOver(QWidget* newControl)
{
    // cancel leaves control as it is, so after a key press the tip stays away until the pointer
    // goes elsewhere.
    if (newControl == control)
        return;
    // A place without a tip cancels the tip mode like a key would.
    if (!newControl) {
        control = nullptr;
        cancel();
        return;
    }
    // Compared before control changes: the short delay needs a move straight from a control whose
    // tip was shown. From A with its tip, across B before its tip appears, to C, C waits the full
    // delay.
    const bool quick = lastShown && lastShown == control;
    control = newControl;
    showTimer.stop();
    hideTip();
    showTimer.start(quick ? quickShowDelayMs : showDelayMs);
}

void ToolTips::cancel()
{
    showTimer.stop();
    hideTip();
    lastShown = nullptr;
}

void ToolTips::showTip()
{
    if (!control || !QApplication::activeWindow())
        return;
    const THintControl* hinted = THintControl::of(control);
    const QString text = hinted ? shortHint(hinted->hint()) : QString();
    if (text.isEmpty())
        return;
    const QRect controlRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    QToolTip::showText(controlRect.bottomLeft(), text, control, {}, hideDelayMs);
    // Qt puts its tip beside the mouse cursor; ours hangs below the control.
    if (QWidget* tip = shownTipWindow()) {
        const QScreen* screen = control->screen();
        tip->move(placeTip(controlRect, tip->size(), screen ? screen->geometry() : controlRect));
    }
    hideTimer.start();
    lastShown = control;
}

void ToolTips::hideTip()
{
    hideTimer.stop();
    // QToolTip::hideText() lets the tip linger for a moment; ours goes at once.
    if (QWidget* tip = shownTipWindow())
        tip->hide();
}

bool ToolTips::isTipWindow(const QWidget* w) const
{
    return w && w->window()->windowType() == Qt::ToolTip;
}

bool ToolTips::isShown() const
{
    return shownTipWindow() != nullptr;
}

QString ToolTips::shownText() const
{
    return isShown() ? QToolTip::text() : QString();
}

QWidget* ToolTips::window() const
{
    return shownTipWindow();
}

int ToolTips::pendingShowDelay() const
{
    // The whole delay, not the time left; 0 means no tip is pending.
    return showTimer.isActive() ? showTimer.interval() : 0;
}

int ToolTips::shownTime() const
{
    return isShown() && hideTimer.isActive() ? hideTimer.interval() : 0;
}

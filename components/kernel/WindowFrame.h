#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

// The frame the system draws around a top-level window, where that differs
// between systems.
namespace WindowFrame {

// Window flags that give a window of fixed size a frame without a sizing
// border, to add to its other flags.
Qt::WindowFlags fixedFrameFlags();

// The frame's rectangle on the screen as the system draws it, title bar and
// borders included: what a rule of placement counts as the window's size.
QRect outerFrame(const QWidget& window);

// The frame's top-left corner in the pixels the system places windows by.
QPoint frameCorner(const QWidget& window);

// Moves a shown window so that its frame's top-left corner lies exactly
// where the rule puts it, counted in the system's pixels where Qt's own
// (device-independent) ones would round it off; false where there is
// nothing to correct.
bool alignFrame(QWidget& window, QPoint (*rule)(const QSize& screen, const QSize& frame));

}  // namespace WindowFrame

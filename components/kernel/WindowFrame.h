#pragma once

#include <QRect>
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

}  // namespace WindowFrame

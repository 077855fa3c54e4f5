// The window manager's frame, as Qt knows it once announced (FrameExtents),
// and Qt's fixed size, which tells the window manager not to resize.
#include "WindowFrame.h"

#include <QWidget>

namespace WindowFrame {

Qt::WindowFlags fixedFrameFlags()
{
    return {};
}

QRect outerFrame(const QWidget& window)
{
    return window.frameGeometry();
}

QPoint frameCorner(const QWidget& window)
{
    return outerFrame(window).topLeft();
}

// The window manager places by the pixels Qt moves by.
bool alignFrame(QWidget&, QPoint (*)(const QSize&, const QSize&))
{
    return false;
}

}  // namespace WindowFrame

// Qt gives every top-level window on Windows a sizing border (WS_THICKFRAME)
// whatever its size limits, so a fixed window shows the resize pointer on its
// border and a window manager under Wine resizes it. And Qt's frameGeometry()
// leaves out what it takes for the invisible part of the frame (the resize
// borders Windows 10 draws transparent), so it is smaller than the rectangle
// Windows gives for the window, by several pixels under Wine, which draws the
// whole frame: placement counts the system's rectangle.
#include "WindowFrame.h"

#include <QWidget>

#include <windows.h>

#include <cmath>

namespace WindowFrame {

Qt::WindowFlags fixedFrameFlags()
{
    // A dialog frame (WS_DLGFRAME) instead of the sizing border.
    return Qt::MSWindowsFixedSizeDialogHint;
}

QRect outerFrame(const QWidget& window)
{
    if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return window.frameGeometry();
    const auto handle = reinterpret_cast<HWND>(window.winId());
    RECT frame{};
    RECT client{};
    POINT clientOrigin{0, 0};
    if (!GetWindowRect(handle, &frame) || !GetClientRect(handle, &client) || !ClientToScreen(handle, &clientOrigin))
        return window.frameGeometry();
    // The borders in the system's pixels, around the client area Qt places
    // in its own (device-independent) ones.
    const qreal ratio = window.devicePixelRatioF();
    const auto scaled = [ratio](long pixels) { return static_cast<int>(std::lround(pixels / ratio)); };
    const QMargins borders(scaled(clientOrigin.x - frame.left), scaled(clientOrigin.y - frame.top),
                           scaled(frame.right - (clientOrigin.x + client.right)),
                           scaled(frame.bottom - (clientOrigin.y + client.bottom)));
    return window.geometry().marginsAdded(borders);
}

}  // namespace WindowFrame

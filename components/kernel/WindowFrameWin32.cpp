// Qt gives every top-level window on Windows a sizing border (WS_THICKFRAME)
// whatever its size limits, so a fixed window shows the resize pointer on its
// border and a window manager under Wine resizes it. And Qt's frameGeometry()
// leaves out what it takes for the invisible part of the frame (the resize
// borders Windows 10 draws transparent), so it is smaller than the rectangle
// Windows gives for the window, by several pixels under Wine, which draws the
// whole frame: placement counts the system's rectangle.
#include "WindowFrame.h"

#include <QGuiApplication>
#include <QWidget>

#include <windows.h>

#include <cmath>

namespace {

// The window's own, once made; none where Qt draws elsewhere (offscreen).
HWND systemWindow(const QWidget& window)
{
    if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created)
        || QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return reinterpret_cast<HWND>(window.winId());
}

}  // namespace

namespace WindowFrame {

Qt::WindowFlags fixedFrameFlags()
{
    // A dialog frame (WS_DLGFRAME) instead of the sizing border.
    return Qt::MSWindowsFixedSizeDialogHint;
}

QRect outerFrame(const QWidget& window)
{
    const HWND handle = systemWindow(window);
    if (!handle)
        return window.frameGeometry();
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

QPoint frameCorner(const QWidget& window)
{
    const HWND handle = systemWindow(window);
    RECT frame{};
    if (!handle || !GetWindowRect(handle, &frame))
        return outerFrame(window).topLeft();
    return {frame.left, frame.top};
}

// At 150 % Qt can put a window only on every other pixel and a half: the
// frame lands a pixel off the rule. Windows places it on the exact one.
bool alignFrame(QWidget& window, QPoint (*rule)(const QSize& screen, const QSize& frame))
{
    const HWND handle = systemWindow(window);
    if (!handle || !window.isVisible())
        return false;
    RECT frame{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(handle, &frame)
        || !GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &monitor))
        return false;
    const RECT& screen = monitor.rcMonitor;
    const QPoint at = QPoint(screen.left, screen.top)
                      + rule({screen.right - screen.left, screen.bottom - screen.top},
                             {frame.right - frame.left, frame.bottom - frame.top});
    if (at == QPoint(frame.left, frame.top))
        return false;
    return SetWindowPos(handle, nullptr, at.x(), at.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

}  // namespace WindowFrame

#pragma once

class QByteArray;
class QWidget;

// The frame a window manager puts around a top-level window is known only
// once it announces the frame's extents on the window; these helpers ask for
// that announcement early and recognise it among the native events. Both do
// nothing on platforms other than X11.
namespace FrameExtents {

// Asks the window manager to announce the extents before the window is mapped.
void request(QWidget& window);

// True for the native event that announces (new) extents.
bool isAnnouncement(const QByteArray& eventType, const void* message);

}  // namespace FrameExtents

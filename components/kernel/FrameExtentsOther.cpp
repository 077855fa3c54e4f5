// Where there is no X11, the system places and frames windows without being
// asked.
#include "FrameExtents.h"

namespace FrameExtents {

void request(QWidget&)
{
}

bool isAnnouncement(const QByteArray&, const void*)
{
    return false;
}

}  // namespace FrameExtents

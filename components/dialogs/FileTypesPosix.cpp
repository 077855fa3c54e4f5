// Qt's own names each file's type from the system's MIME cache, as the
// desktop's file managers do, and quickly.
#include "FileTypes.h"

std::unique_ptr<QAbstractFileIconProvider> fileDialogIcons()
{
    return nullptr;
}

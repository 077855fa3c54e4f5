/*
 * Returns the Unix path unchanged, decoded as UTF-8, without checking it.
 */
#include "FontFiles.h"

QString hostFontFile(const char* unixPath)
{
    return QString::fromUtf8(unixPath);
}

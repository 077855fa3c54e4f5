/*
 * Registers the listed font files with Qt for this process and passes over those that are not
 * there, so their families can be asked for by name.
 */
#include "Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>

void registerWindowsFonts()
{
    static const char* const files[] = {
        "/usr/share/wine/fonts/tahoma.ttf",
        "/usr/share/wine/fonts/tahomabd.ttf",
        "/usr/share/wine/fonts/ms_sans_serif.ttf",
    };
    for (const char* file : files) {
        const QString path = QString::fromLatin1(file);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}

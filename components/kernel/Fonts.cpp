#include "Fonts.h"

#include "FontFiles.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

void registerWindowsFonts()
{
    static const char* const files[] = {
        "/usr/share/wine/fonts/tahoma.ttf",
        "/usr/share/wine/fonts/tahomabd.ttf",
    };
    for (const char* file : files) {
        const QString path = hostFontFile(file);
        if (!path.isEmpty() && QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
    // Of the scalable faces at hand, Liberation Sans comes closest in line
    // height (12 px against 13 at 8 points) and as close as Tahoma in width
    // (the about box's texts within 7 px), and it has real bold and italic.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Liberation Sans"), QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    // Windows has Courier New itself; Wine has not, and takes no fontconfig
    // alias: its metric twin, as fontconfig picks it on Linux.
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Courier")});
}

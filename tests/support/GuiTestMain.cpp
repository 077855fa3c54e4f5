#include "Application.h"
#include "FontFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

// GUI tests run offscreen with a private runtime and configuration folder, so
// nothing of the user's desktop leaks in and anything written can be checked.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    const QByteArray runtime = (home.path() + "/runtime").toUtf8();
    const QByteArray config = (home.path() + "/config").toUtf8();
    QDir().mkpath(QString::fromUtf8(runtime));
    QDir().mkpath(QString::fromUtf8(config));
    QFile::setPermissions(QString::fromUtf8(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_CONFIG_HOME", config);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform of a Windows build draws with the font files of
    // one folder, Qt's own by default, which has none. Under Wine it gets the
    // faces the program draws with there, the stand-ins of Windows' faces;
    // on Windows, Windows' own. Wine passes no QT_ variable on: set here.
#ifdef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
        QString fonts = hostFontFile("/usr/share/fonts/truetype/liberation2");
        if (fonts.isEmpty())
            fonts = qEnvironmentVariable("WINDIR") + QStringLiteral("\\Fonts");
        qputenv("QT_QPA_FONTDIR", fonts.toUtf8());
    }
#endif

    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    TApplication::endBeforeWaylandTeardown(result);
    return result;
}

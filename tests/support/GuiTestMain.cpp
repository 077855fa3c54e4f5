#include "Application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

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
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
    setenv("XDG_CONFIG_HOME", config.constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    TApplication::endBeforeWaylandTeardown(result);
    return result;
}

#include "Application.h"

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

    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
    TApplication::endBeforeWaylandTeardown(result);
    return result;
}

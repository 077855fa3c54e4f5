// What the application object does about POSIX signals: a save past the
// process's file size limit (setrlimit) must not end the program.
#include "Application.h"
#include "DescriptionFile.h"
#include "EditControl.h"
#include "Exceptions.h"
#include "QtPrinters.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The file size limit is the process's: once the application object exists, a
// save past it fails with the write error instead of ending the program.
TEST(FileAccess, savePastTheFileSizeLimitIsAWriteFailure)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("FILE_ID.DIZ"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt\r\n");
    old.close();

    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{65536, 65536};
        int code = 3;
        if (::setrlimit(RLIMIT_FSIZE, &limit) == 0) {
            EditControl control;
            control.setText(std::string(100 * 1024, 'x'));
            try {
                saveToFile(control, path.toStdString());
                code = 1;
            } catch (const EWriteError& failure) {
                code = failure.message() == "Stream-Write-Fehler " ? 0 : 2;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("alt\r\n"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("FILE_ID.DIZ")});
}

}  // namespace

#include "Fonts.h"

#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A Start-menu entry starts the program in its own folder, under Wine on
// another drive than the Unix root; the main window's face must be there all
// the same.
TEST(Fonts, theMainWindowsFaceIsThereWhicheverFolderTheProgramStartsIn)
{
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    registerWindowsFonts();
    ASSERT_TRUE(QDir::setCurrent(before));

    for (const bool bold : {false, true}) {
        QFont font(QStringLiteral("Tahoma"), 8);
        font.setBold(bold);
        const QFontInfo info(font);
        EXPECT_EQ(info.family().toStdString(), "Tahoma") << "bold " << bold;
        EXPECT_EQ(info.bold(), bold);
    }
}

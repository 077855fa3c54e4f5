#include "GuiTest.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ReleaseCounter : public QWidget {
public:
    QStringList* log = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* event) override { log->append(QStringLiteral("release %1").arg(event->key())); }
};

}  // namespace

// As Qt for Windows delivers a quick Enter that confirms a dialog: the press
// closes it, and the release is aimed at the dialog, hidden by then.
TEST(KeyReleasesTest, aReleaseWhosePressClosedADialogReachesTheFocusAfterTheHandler)
{
    QStringList log;
    QWidget window;
    auto* area = new ReleaseCounter;
    area->log = &log;
    area->setParent(&window);
    area->setFocusPolicy(Qt::StrongFocus);
    area->setFocus();
    window.resize(200, 100);
    ASSERT_TRUE(GuiTest::showActive(window));

    QDialog dialog(&window);
    GuiTest::whenModalShown([&] {
        dialog.accept();
        QTest::keyRelease(dialog.windowHandle(), Qt::Key_Return);
    });
    dialog.exec();
    // As the file dialogs leave it.
    window.activateWindow();
    log.append(QStringLiteral("handler done"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() == 2; }, 2000));
    EXPECT_EQ(log, QStringList({QStringLiteral("handler done"), QStringLiteral("release %1").arg(Qt::Key_Return)}));

    // A release in a shown window stays where it is.
    log.clear();
    QTest::keyRelease(window.windowHandle(), Qt::Key_A);
    EXPECT_EQ(log, QStringList({QStringLiteral("release %1").arg(Qt::Key_A)}));
}

/*
 * Clicks the form's Open and Save buttons, works the file dialogs they bring up, and compares the
 * memo's text, the status bar and the bytes on disk with what is expected. Each test has its own
 * form and temporary folder. What to do in a dialog is handed over as an action before the click,
 * and the click returns once the dialog is finished, so results that an action stores in local
 * variables can be checked on the next line.
 */
#include "Unit1.h"

#include "Application.h"
#include "EditControl.h"
#include "ExpectedTexts.h"
#include "FailureBox.h"
#include "FileDialogDriver.h"
#include "GuiTest.h"
#include "Memo.h"
#include "RxSpeedButton.h"
#include "StatusBar.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace FileDialogDriver;

namespace {

// A file that cannot be opened reads as empty, so only a comparison with non-empty bytes also
// proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves just this function: the calling test is marked as failed but runs on. The
// file is closed on return, so the program under test finds the bytes on disk.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class OpenSaveTest : public ::testing::Test {
protected:
    // The title is what the failure test expects as the message box's caption. If the window does
    // not become active, the fatal failure keeps the test body from running, while TearDown still
    // runs.
    void SetUp() override
    {
        TApplication::instance()->setTitle(QStringLiteral("Kladdo"));
        form = std::make_unique<TForm1>();
        ASSERT_TRUE(GuiTest::showActive(*form));
        form->Memo1->setFocus();
    }

    void TearDown() override
    {
        // The application object outlives the form, so its hint handler is dropped before the form
        // is destroyed.
        TApplication::instance()->setOnHint(nullptr);
        form.reset();
    }

    // A click on the toolbar button, with the dialog driven by action.
    void press(TRxSpeedButton* button, std::function<void(QFileDialog&)> action)
    {
        // The action has to be waiting before the click, because the click does not return while
        // the dialog is open.
        whenShown(std::move(action));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void open(std::function<void(QFileDialog&)> action) { press(form->RxSpeedButton2, std::move(action)); }
    void save(std::function<void(QFileDialog&)> action) { press(form->RxSpeedButton3, std::move(action)); }

    std::string text() const { return form->Memo1->control().text(); }
    QString positionPanel() const { return form->StatusBar1->panelText(0); }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
};

}  // namespace

TEST_F(OpenSaveTest, openTurnsLfIntoCrLfAndTheConfirmingReleaseShowsOneOne)
{
    writeFile(path("FILE_ID.DIZ"), "Erste Zeile\nZweite Zeile\n");
    QTest::keyClicks(form->Memo1, QStringLiteral("abc"));
    // Three typed letters leave the caret before column 4, as columns count from 1. This gives the
    // panel a value that differs from the start of the text.
    ASSERT_EQ(positionPanel(), QStringLiteral("1: 4"));

    open([&](QFileDialog& dialog) {
        typeName(dialog, path("FILE_ID.DIZ"));
        // Only the press is sent. It closes the dialog, so the matching release reaches the memo,
        // as it does with a real keyboard.
        QTest::keyPress(nameBox(dialog), Qt::Key_Return);
    });
    EXPECT_EQ(text(), "Erste Zeile\r\nZweite Zeile\r\n");
    // Loading alone does not refresh the panel, so it still shows the position from before; the
    // key release further down brings it to 1: 1.
    EXPECT_EQ(positionPanel(), QStringLiteral("1: 4"));
    // The user lets go of the key once the window is back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Memo1; }, 2000));
    QTest::keyRelease(form->Memo1, Qt::Key_Return);
    EXPECT_EQ(positionPanel(), QStringLiteral("1: 1"));
}

TEST_F(OpenSaveTest, saveThenOpenGivesBackTheSameBytes)
{
    // Holds what a conversion would alter: single bytes above 0x7F, which are not valid UTF-8, an
    // empty line, and a last line without a line break.
    const std::string description = "Kladdo 1.0\r\nNotizen f\xFCr \xC4nderungen \x80\r\n\r\nEnde ohne Umbruch";
    form->Memo1->control().setText(description);

    save([&](QFileDialog& dialog) { confirmTyped(dialog, path("FILE_ID.DIZ")); });
    EXPECT_EQ(readFile(path("FILE_ID.DIZ")), QByteArray::fromStdString(description));

    // Emptied first, so that the text compared below can only have come from the file.
    form->Memo1->control().clear();
    open([&](QFileDialog& dialog) { confirmTyped(dialog, path("FILE_ID.DIZ")); });
    EXPECT_EQ(text(), description);
}

TEST_F(OpenSaveTest, aSecondSaveOffersTheFirstPathWhileOpenStillStartsEmpty)
{
    QString firstOffer, secondOffer, secondFolder, openOffer;
    form->Memo1->control().setText("eins");
    save([&](QFileDialog& dialog) {
        firstOffer = nameBox(dialog)->text();
        confirmTyped(dialog, path("erste.diz"));
    });
    form->Memo1->control().setText("zwei");
    save([&](QFileDialog& dialog) {
        secondOffer = nameBox(dialog)->text();
        secondFolder = dialog.directory().absolutePath();
        // Confirms without typing, so the offered name and folder alone decide the target. That
        // "zwei" replaces "eins" in erste.diz shows that they lead to the first path.
        confirm(dialog);
    });
    open([&](QFileDialog& dialog) {
        openOffer = nameBox(dialog)->text();
        cancel(dialog);
    });

    EXPECT_EQ(firstOffer, QStringLiteral("FILE_ID.DIZ"));
    EXPECT_EQ(secondOffer, QStringLiteral("erste.diz"));
    EXPECT_EQ(secondFolder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(readFile(path("erste.diz")), QByteArray("zwei"));
    EXPECT_TRUE(openOffer.isEmpty());
    // Qt's own file dialog keeps its history and last folder in this file; using the dialogs must
    // not leave one behind.
    EXPECT_FALSE(QFile::exists(GuiTest::configHome() + QStringLiteral("/QtProject.conf")));
}

TEST_F(OpenSaveTest, cancellingEitherDialogChangesNothing)
{
    writeFile(path("FILE_ID.DIZ"), "alt");
    form->Memo1->control().setText("neu");
    for (TRxSpeedButton* button : {form->RxSpeedButton2, form->RxSpeedButton3}) {
        SCOPED_TRACE(button->objectName().toStdString());
        QString offeredNext;
        // Each button is pressed twice: the first dialog gets a name and is cancelled, the second
        // shows whether that name was remembered. Save must offer its default again, and Open an
        // empty box.
        press(button, [&](QFileDialog& dialog) {
            typeName(dialog, path("FILE_ID.DIZ"));
            cancel(dialog);
        });
        press(button, [&](QFileDialog& dialog) {
            offeredNext = nameBox(dialog)->text();
            cancel(dialog);
        });
        EXPECT_EQ(text(), "neu");
        EXPECT_EQ(readFile(path("FILE_ID.DIZ")), QByteArray("alt"));
        EXPECT_EQ(offeredNext, button == form->RxSpeedButton3 ? QStringLiteral("FILE_ID.DIZ") : QString());
    }
}

TEST_F(OpenSaveTest, theBusyPointerIsUpWhileALoadPutsItsTextInPlaceAndGoesAfterwards)
{
    // More rows than the text area shows: the scroll range changes as the text arrives.
    writeFile(path("lang.diz"), QByteArray("Zeile\r\n").repeated(200));
    std::vector<bool> busyAtRangeChange;
    // Samples the pointer at the very moment the text arrives, since after the click the load is
    // already over.
    QObject::connect(form->Memo1->verticalScrollBar(), &QScrollBar::rangeChanged, form.get(), [&] {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        busyAtRangeChange.push_back(pointer && pointer->shape() == Qt::WaitCursor);
    });

    open([&](QFileDialog& dialog) { confirmTyped(dialog, path("lang.diz")); });
    // With no samples the count below would be zero and pass without having tested anything.
    ASSERT_FALSE(busyAtRangeChange.empty());
    EXPECT_EQ(std::count(busyAtRangeChange.begin(), busyAtRangeChange.end(), false), 0);
    // Null means that each override cursor set during the load has been taken back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    save([&](QFileDialog& dialog) { confirmTyped(dialog, path("kopie.diz")); });
    EXPECT_EQ(readFile(path("kopie.diz")), QByteArray("Zeile\r\n").repeated(200));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(OpenSaveTest, failuresReportTheFullPathAndLeaveTextAndDiskAlone)
{
    struct Case {
        const char* label;
        TRxSpeedButton* button;
        QString typed;
        QString report;
    };
    // Common file systems stop at 255 for one name, so 256 is just over the limit.
    const QString longName = path(std::string(256, 'x').c_str());
    // The failure box's caption and message, with the path as the system
    // writes it: with backslashes on Windows.
    const auto report = [](const std::string& message, const QString& path) {
        // Joins caption and message into one string, in the same form as the comparison below
        // joins the title and text of the box it has read.
        return QStringLiteral("Kladdo: ")
               + QString::fromStdString(expected::withPath(message, QDir::toNativeSeparators(path).toStdString()))
               + QStringLiteral(".");
    };
    const Case cases[] = {
        {"open a missing file", form->RxSpeedButton2, path("fehlt.diz"),
         report(expected::openFailure, path("fehlt.diz"))},
        {"save into a missing folder", form->RxSpeedButton3, path("kein Ordner/FILE_ID.DIZ"),
         report(expected::createFailure, path("kein Ordner/FILE_ID.DIZ"))},
        // Longer than any folder here takes: the dialog itself would stay open without a word.
        {"save under too long a name", form->RxSpeedButton3, longName, report(expected::createFailure, longName)},
        {"open too long a name", form->RxSpeedButton2, longName, report(expected::openFailure, longName)},
    };
    form->Memo1->control().setText("bleibt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::shared_ptr<GuiTest::FailureBox> report;
        press(c.button, [&](QFileDialog& dialog) {
            // Must be set up before confirming, since the box appears as a result of the
            // confirmation. The shared pointer is filled in later, when the box is read.
            report = GuiTest::readNextFailureBox();
            confirmTyped(dialog, c.typed);
            // A dialog left open would keep the click from returning and hang the test, so it is
            // reported and then cancelled.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                cancel(dialog);
            }
        });
        // Stays null if the dialog never appeared and the action did not run.
        ASSERT_TRUE(report);
        EXPECT_EQ(report->title + QStringLiteral(": ") + report->text, c.report);
        EXPECT_FALSE(report->busyPointer);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(text(), "bleibt");
        // No case creates a file of its own, so the folder must be empty; hidden entries are
        // listed too, to catch a leftover temporary file.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST_F(OpenSaveTest, theHintPanelKeepsItsTextWhileAFileDialogIsOpen)
{
    // The pointer rests on the Open button, so the panel shows its hint; over
    // the dialog, which has none, an idle update would blank it.
    GuiTest::movePointer(form->RxSpeedButton2->mapToGlobal(form->RxSpeedButton2->rect().center()));
    const QString before = form->StatusBar1->panelText(1);
    ASSERT_EQ(before, QStringLiteral(" ") + form->RxSpeedButton2->hint());
    // With an empty hint, a blanked panel would look the same as an untouched one, and the final
    // comparison would prove nothing.
    ASSERT_NE(before, QStringLiteral(" "));

    QString whileOpen;
    open([&](QFileDialog& dialog) {
        GuiTest::movePointer(dialog.mapToGlobal(dialog.rect().center()));
        // Gives idle updates time to run with the pointer over the dialog; read at once, the panel
        // could not yet have changed.
        GuiTest::runEventLoop(100);
        whileOpen = form->StatusBar1->panelText(1);
        cancel(dialog);
    });
    EXPECT_EQ(whileOpen, before);
}

/*
 * Drives TOpenDialog and TSaveDialog through real QFileDialog windows and checks what they show,
 * return and remember. The tests share one pattern: a lambda goes to whenShown, then Execute opens
 * the dialog, and the lambda reads its widgets into local variables, operates it and closes it.
 * The expectations mostly run once Execute has returned, on those locals and on the component's
 * fileName and filterIndex. whenShown therefore has to come before the Execute it belongs to. The
 * current folder and Qt's own stored settings outlive a single test, so the tests that change them
 * also put them back.
 */
#include "FileDialog.h"

#include "FileDialogDriver.h"
#include "GuiTest.h"

#include <QAbstractButton>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace FileDialogDriver;

namespace {

// Descriptions and patterns alternate between the bars, so these four parts make two filters. The
// box shows the descriptions at positions 0 and 1, which the components report as filterIndex 1
// and 2.
const QString kladdoFilter = QStringLiteral("FILE_ID.DIZ|FILE_ID.DIZ|Alle Dateien (*.*)|*.*");

// Creates or truncates the file; its folder must exist already. A failed ASSERT leaves only this
// helper, so the calling test records the failure but runs on.
void writeFile(const QString& path, const QByteArray& bytes = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Gives an empty array for a file that cannot be opened as well as for an empty one. Comparing
// with non-empty content therefore also notices a missing file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names the dialog lists, sorted; waits for the folder to be read.
QStringList listedNames(QFileDialog& dialog, const QStringList& expected)
{
    // Found by the object name that Qt's own widget dialog gives its list. The lambda below uses
    // the pointer unchecked, so this works only on a dialog built from Qt's widgets.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    const auto names = [view] {
        QStringList result;
        // Asked for anew in each call, because rows and root can change while the model is still
        // loading.
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            result << view->model()->index(row, 0, root).data().toString();
        // Sorts by character code, with capitals before small letters: Makefile comes before
        // file_id.diz. The expected lists must be written in that order or they never match.
        result.sort();
        return result;
    };
    // QFileSystemModel reads folders in a background thread and delivers the rows through the
    // event loop, which qWaitFor keeps running. A timeout is not reported here; returning the
    // names read last lets the caller's comparison show what was listed instead.
    static_cast<void>(QTest::qWaitFor([&] { return names() == expected; }, 5000));   // the caller compares
    return names();
}

// Records and answers any message box, so that a question cannot block the test.
class QuestionWatch {
public:
    QuestionWatch()
    {
        // The timer also fires inside the nested event loop of a modal box, where the test's own
        // code is stuck waiting. Capturing this is sound because the timer is a member and its
        // connection ends with it.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible()) {
                    // Stays set once a box was seen, so each case needs a watch of its own.
                    asked = true;
                    // Yes lets an overwrite question go on to a confirmed dialog, so the case runs
                    // to its end and fails on the asked flag instead of hanging. A box without
                    // that button is closed by rejecting it.
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                        yes->click();
                    else
                        box->reject();
                }
            }
        });
        timer.start(20);
    }
    bool asked = false;

private:
    QTimer timer;
};

}  // namespace

// The lambda reads the settings first and then changes both filter and name before it cancels.
// Unchanged values afterwards thus show that cancelling discards edits, not merely that nothing
// was edited.
TEST(FileDialogTest, showsFixedSettingsAndCancelChangesNothing)
{
    TOpenDialog open;
    TSaveDialog save;
    save.setFileName(QStringLiteral("FILE_ID.DIZ"));
    struct Case {
        TFileDialog* component;
        QString title;
        QString name;
    };
    const Case cases[] = {
        {&open, QStringLiteral("Öffnen"), QString()},
        {&save, QStringLiteral("Speichern unter"), QStringLiteral("FILE_ID.DIZ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QString nameBefore = c.component->fileName();
        c.component->setFilter(kladdoFilter);
        QString title, name, suffix;
        QStringList filters;
        // This and the next two start at values the expectations reject (-1 against 0, non-modal
        // against modal, true against false), so a lambda that never ran cannot pass.
        int filterIndex = -1;
        Qt::WindowModality modality = Qt::NonModal;
        bool asksBeforeOverwrite = true;
        whenShown([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            name = nameBox(dialog)->text();
            suffix = dialog.defaultSuffix();
            for (int i = 0; i < filterBox(dialog)->count(); ++i)
                filters << filterBox(dialog)->itemText(i);
            filterIndex = filterBox(dialog)->currentIndex();
            modality = dialog.windowModality();
            asksBeforeOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
            chooseFilter(dialog, 1);
            // Only typed as text and then cancelled; no such file is needed or made.
            typeName(dialog, QStringLiteral("/tmp/other.diz"));
            cancel(dialog);
        });
        EXPECT_FALSE(c.component->Execute());
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(filters, QStringList({QStringLiteral("FILE_ID.DIZ"), QStringLiteral("Alle Dateien (*.*)")}));
        EXPECT_EQ(filterIndex, 0);
        EXPECT_EQ(modality, Qt::ApplicationModal);
        EXPECT_FALSE(asksBeforeOverwrite);
        EXPECT_TRUE(suffix.isEmpty());
        EXPECT_EQ(c.component->fileName(), nameBefore);
        // The component counts filters from 1, the box from 0: position 0 above and 1 here are the
        // same filter. The switch to position 1 would have given 2 had it been kept.
        EXPECT_EQ(c.component->filterIndex(), 1);
    }
}

TEST(FileDialogTest, filtersListFilesCaseInsensitivelyAndKeepTheTypedName)
{
    QTemporaryDir dir;
    // Where names that differ only in case are one file (Windows), the first
    // name stays: the lower-case one, which the filter must still match.
    for (const char* name : {"file_id.diz", "FILE_ID.DIZ", "readme.txt", "Makefile", "FILE_ID.DIZ.bak"})
        writeFile(dir.filePath(QString::fromLatin1(name)));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    // Five names are written. Where case does not matter, the second one reopens the first file
    // and four entries remain; otherwise there are five. Asking the folder itself also copes with
    // a file system that differs from its platform's usual behaviour.
    const bool oneFile = QDir(dir.path()).entryList(QDir::Files).size() == 4;
    const QStringList descriptions = oneFile ? QStringList{"file_id.diz"} : QStringList{"FILE_ID.DIZ", "file_id.diz"};
    // Makefile has no dot, yet *.* must list it, as Windows does. FILE_ID.DIZ.bak belongs only
    // here, since the first pattern has to match the whole name.
    const QStringList allFiles = oneFile ? QStringList{"FILE_ID.DIZ.bak", "Makefile", "file_id.diz", "readme.txt"}
                                         : QStringList{"FILE_ID.DIZ", "FILE_ID.DIZ.bak", "Makefile", "file_id.diz",
                                                       "readme.txt"};

    TOpenDialog open;
    TSaveDialog save;
    for (TFileDialog* component : {static_cast<TFileDialog*>(&open), static_cast<TFileDialog*>(&save)}) {
        component->setFilter(kladdoFilter);
        // The folder part makes the dialog open in the test's folder; without it the listing would
        // depend on where the program runs.
        component->setFileName(dir.filePath(QStringLiteral("FILE_ID.DIZ")));
        QStringList descriptionOnly, everything;
        QString nameAfterSwitching;
        whenShown([&](QFileDialog& dialog) {
            // The folder sub is expected under both filters, because filters apply to files and
            // the user must still be able to navigate.
            descriptionOnly = listedNames(dialog, descriptions + QStringList{"sub"});
            typeName(dialog, QStringLiteral("notes.txt"));
            chooseFilter(dialog, 1);
            everything = listedNames(dialog, allFiles + QStringList{"sub"});
            // Switched there and back, so that the typed name is tested against both changes.
            // notes.txt matches the second filter but not the first.
            chooseFilter(dialog, 0);
            nameAfterSwitching = nameBox(dialog)->text();
            cancel(dialog);
        });
        EXPECT_FALSE(component->Execute());
        EXPECT_EQ(descriptionOnly, descriptions + QStringList{"sub"});
        EXPECT_EQ(everything, allFiles + QStringList{"sub"});
        EXPECT_EQ(nameAfterSwitching, QStringLiteral("notes.txt"));
    }
}

// Confirming a name only chooses it: missing files, existing files and missing folders are
// accepted alike, and what comes back is an absolute, cleaned path.
TEST(FileDialogTest, confirmsTypedNamesAsFullPathsWithoutQuestions)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("old.diz")), "old");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    struct Case {
        const char* label;
        QFileDialog::AcceptMode mode;
        QString typed;
        QString expected;
    };
    // Relative names are resolved against the folder shown: rel.diz becomes the test folder plus
    // rel.diz, and sub/../new.diz loses its detour and ends directly in the test folder. The
    // folder none is never created, and its case must still be accepted.
    const Case cases[] = {
        {"open an existing file", QFileDialog::AcceptOpen, dir.filePath("old.diz"), dir.filePath("old.diz")},
        {"open a missing file", QFileDialog::AcceptOpen, dir.filePath("missing.diz"), dir.filePath("missing.diz")},
        {"open a name relative to the shown folder", QFileDialog::AcceptOpen, "rel.diz", dir.filePath("rel.diz")},
        {"save over an existing file", QFileDialog::AcceptSave, dir.filePath("old.diz"), dir.filePath("old.diz")},
        {"save into a missing folder", QFileDialog::AcceptSave, dir.filePath("none/FILE_ID.DIZ"),
         dir.filePath("none/FILE_ID.DIZ")},
        {"save with a detour through a folder", QFileDialog::AcceptSave, "sub/../new.diz", dir.filePath("new.diz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // New components for each case, since a confirmed path is remembered and would move the
        // starting folder of the next one, for example into none.
        TOpenDialog open;
        TSaveDialog save;
        TFileDialog& component = c.mode == QFileDialog::AcceptOpen ? static_cast<TFileDialog&>(open) : save;
        component.setFilter(kladdoFilter);
        component.setFileName(dir.filePath(QStringLiteral("FILE_ID.DIZ")));
        // Has to exist before Execute, which does not return while a question is open.
        QuestionWatch questions;
        whenShown([&](QFileDialog& dialog) { confirmTyped(dialog, c.typed); });
        EXPECT_TRUE(component.Execute());
        EXPECT_EQ(component.fileName(), c.expected);
        EXPECT_FALSE(questions.asked);
        // Checked after each case, the saving ones included: choosing an existing name must not
        // touch the file's content.
        EXPECT_EQ(readFile(dir.filePath(QStringLiteral("old.diz"))), QByteArray("old"));
    }
}

// One component is shown three times: confirmed, cancelled, then confirmed untouched. Each showing
// depends on what the one before left behind.
TEST(FileDialogTest, remembersOnlyConfirmedShowingsAndOffersThePathAgain)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("chosen.diz"));
    TOpenDialog open;
    open.setFilter(kladdoFilter);

    whenShown([&](QFileDialog& dialog) {
        chooseFilter(dialog, 1);
        confirmTyped(dialog, chosen);
    });
    // Stops the test on failure, as the later showings have nothing to offer without a confirmed
    // path.
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.fileName(), chosen);
    EXPECT_EQ(open.filterIndex(), 2);

    QString offeredName, offeredFolder;
    int offeredFilter = -1;
    whenShown([&](QFileDialog& dialog) {
        offeredName = nameBox(dialog)->text();
        offeredFolder = dialog.directory().absolutePath();
        offeredFilter = filterBox(dialog)->currentIndex();
        // Name and filter are both changed before cancelling, so either one leaking into the
        // component would show in the checks below.
        chooseFilter(dialog, 0);
        typeName(dialog, dir.filePath(QStringLiteral("other.diz")));
        cancel(dialog);
    });
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(offeredName, QStringLiteral("chosen.diz"));
    EXPECT_EQ(offeredFolder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(offeredFilter, 1);
    EXPECT_EQ(open.fileName(), chosen);
    EXPECT_EQ(open.filterIndex(), 2);

    // Nothing is typed here. The box offers only the bare chosen.diz, so the full path must come
    // from the remembered folder.
    whenShown([](QFileDialog& dialog) { confirm(dialog); });
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.fileName(), chosen);
}

// The free space is split in halves across and in thirds down, with integer division. On a 1920 by
// 1080 screen at 0,0 a frame of 800 by 600 goes to x = 1120 / 2 = 560 and y = 480 / 3 = 160.
TEST(FileDialogTest, isPlacedCentredAcrossAndAThirdDownTheScreen)
{
    TSaveDialog save;
    save.setFilter(kladdoFilter);
    QPoint position;
    QRect frame, screen;
    whenShown([&](QFileDialog& dialog) {
        position = dialog.pos();
        // The frame is measured rather than the inner size, because pos() of a window also refers
        // to the corner of its frame.
        frame = dialog.frameGeometry();
        screen = dialog.screen()->geometry();
        cancel(dialog);
    });
    EXPECT_FALSE(save.Execute());
    // Needed as a guard: with the rectangles still empty, the formula gives 0,0, which equals a
    // default QPoint, and the next check would pass without any dialog having been measured.
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_EQ(position, QPoint(screen.x() + (screen.width() - frame.width()) / 2,
                               screen.y() + (screen.height() - frame.height()) / 3));
}

TEST(FileDialogTest, belongsToItsOwnersWindowWhichIsActiveAgainAfterwards)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    // The window must really be active beforehand, otherwise its being active at the end would say
    // nothing about the dialog handing activation back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Declared after its owner and so destroyed before it.
    TOpenDialog open(&window);
    open.setFilter(kladdoFilter);
    QWidget* parent = nullptr;
    bool windowActiveWhileShown = true;
    whenShown([&](QFileDialog& dialog) {
        parent = dialog.parentWidget();
        windowActiveWhileShown = QApplication::activeWindow() == &window;
        cancel(dialog);
    });
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(parent, &window);
    EXPECT_FALSE(windowActiveWhileShown);
    // Activation is granted by the window system and arrives as an event, so it is awaited for up
    // to two seconds instead of being read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 2000));
}

namespace {

// Every Qt program's file dialog keeps its state here: QtProject.conf in the
// configuration folder, or the registry on Windows.
QString qtDialogState()
{
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    // Holds one key=value line per entry, so an empty result means that the group has no keys.
    QString state;
    for (const QString& key : settings.allKeys())
        state += key + QLatin1Char('=') + settings.value(key).toString() + QLatin1Char('\n');
    return state;
}

// An empty key removes the whole group and ignores the value. The QSettings object is local, and
// its destructor writes pending changes out, so the file can be read as soon as this returns.
void setQtDialogState(const QString& key, const QString& value)
{
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    if (key.isEmpty())
        settings.remove(QStringLiteral("FileDialog"));
    else
        settings.setValue(QStringLiteral("FileDialog/") + key, value);
}

} // namespace

TEST(FileDialogTest, neitherReadsNorWritesQtsState)
{
#ifndef Q_OS_WIN
    const QString stateFile = GuiTest::configHome() + QStringLiteral("/QtProject.conf");
    // Must hold at the start, so that the file found later is this test's own and may be deleted
    // at the end.
    ASSERT_FALSE(QFile::exists(stateFile));
#else
    setQtDialogState({}, {}); // from a run that ended early
#endif
    QTemporaryDir dir;
    // Both components are created and destroyed inside the lambda, so the checks after a call also
    // cover whatever is stored while a dialog is being destroyed. One is confirmed and the other
    // cancelled, which covers both ways of closing.
    const auto showBoth = [&] {
        TOpenDialog open;
        TSaveDialog save;
        // Starts as List, the same value stored as foreign state further down. The expected Detail
        // can therefore only come from a dialog that was shown and did not read that state.
        QFileDialog::ViewMode viewMode = QFileDialog::List;
        whenShown([&](QFileDialog& dialog) {
            viewMode = dialog.viewMode();
            confirmTyped(dialog, dir.filePath(QStringLiteral("FILE_ID.DIZ")));
        });
        EXPECT_TRUE(open.Execute());
        whenShown([](QFileDialog& dialog) { cancel(dialog); });
        EXPECT_FALSE(save.Execute());
        return viewMode;
    };

    showBoth();
    EXPECT_EQ(qtDialogState(), QString());
#ifndef Q_OS_WIN
    EXPECT_FALSE(QFile::exists(stateFile));
    EXPECT_FALSE(QFile::exists(stateFile + QStringLiteral(".lock")));
#endif

    // Another Qt program's state is left alone and does not reach our dialog;
    // nor does our hiding of it outlive the dialog.
    setQtDialogState(QStringLiteral("viewMode"), QStringLiteral("List"));
#ifndef Q_OS_WIN
    // Kept as raw bytes, so that even a rewrite with the same values but a different layout would
    // be noticed.
    const QByteArray foreign = readFile(stateFile);
#endif
    EXPECT_EQ(showBoth(), QFileDialog::Detail);
    EXPECT_EQ(qtDialogState(), QStringLiteral("viewMode=List\n"));
#ifndef Q_OS_WIN
    EXPECT_EQ(readFile(stateFile), foreign);
    QFile::remove(stateFile);
#endif
    // Leaves no view mode behind for later tests; on Windows, where there is no file to remove,
    // this is the whole cleanup.
    setQtDialogState({}, {});
}

TEST(FileDialogTest, returnConfirmsAtOnceWhileTheCompletionListIsOpen)
{
    QTemporaryDir dir;
    for (const char* name : {"beschreibung.diz", "beschreibung2.diz"})
        writeFile(dir.filePath(QString::fromLatin1(name)), "alt");
    const QString typed = dir.filePath(QStringLiteral("beschreibung.diz"));
    TOpenDialog open;
    TSaveDialog save;
    for (TFileDialog* component : {static_cast<TFileDialog*>(&open), static_cast<TFileDialog*>(&save)}) {
        component->setFilter(kladdoFilter);
        bool listShown = false;
        whenShown([&](QFileDialog& dialog) {
            // Neither file matches the first filter's FILE_ID.DIZ, so the second one is needed for
            // them to be listed and offered.
            chooseFilter(dialog, 1);
            typeName(dialog, typed);
            QWidget* list = nameBox(dialog)->completer()->popup();
            // Visible alone is not enough: the list must also be the active popup, since that is
            // what receives the keyboard and could swallow the Return under test.
            listShown = QTest::qWaitFor([list] { return list->isVisible(); }, 5000)
                        && QApplication::activePopupWidget() == list;
            confirm(dialog);
            // Should the single press not have closed the dialog, Execute must still return; the
            // test then fails on its result instead of hanging.
            rejectIfStillUp(dialog);
        });
        EXPECT_TRUE(component->Execute());
        EXPECT_TRUE(listShown);
        EXPECT_EQ(component->fileName(), typed);
    }
}

// Down into the completion list and Return: a file is taken and confirmed in
// the one press; a folder is entered, typed or chosen, with its name gone
// from the box, and the next Return confirms a file in it.
TEST(FileDialogTest, returnTakesTheChosenFileOrEntersTheChosenFolder)
{
    QTemporaryDir dir;
    // The names overlap on purpose: x.diz begins x.diz.bak, and the folder xd created below begins
    // the file xd.diz. A mere prefix match would pick the wrong entry.
    for (const char* name : {"x.diz", "x.diz.bak", "xd.diz"})
        writeFile(dir.filePath(QString::fromLatin1(name)), "alt");
    // Must succeed first, because writeFile does not create folders.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("xd")));
    writeFile(dir.filePath(QStringLiteral("xd/file_id.diz")), "innen");
    struct Case {
        QString typed;
        QString chosen;     // reached with Down in the completion list; empty: none
        QString expected;
    };
    const auto in = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QString inFolder = in("xd/file_id.diz");
    // The list offers the full paths of another folder's entries, the bare
    // names of the folder shown.
    const Case cases[] = {
        {in("x"), in("x.diz.bak"), in("x.diz.bak")},
        {in("x"), in("x.diz"), in("x.diz")},
        {in("x"), in("xd"), inFolder},
        {in("xd"), QString(), inFolder},
        {QStringLiteral("x"), QStringLiteral("xd"), inFolder},
        {QStringLiteral("xd"), QString(), inFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.typed + QLatin1Char(' ') + c.chosen).toStdString());
        TOpenDialog open;
        TSaveDialog save;
        for (TFileDialog* component : {static_cast<TFileDialog*>(&open), static_cast<TFileDialog*>(&save)}) {
            component->setFilter(kladdoFilter);
            // Bare names need the test folder to be the one shown. The cases with full paths skip
            // this and start elsewhere, which is why the list offers them full paths.
            if (QDir::isRelativePath(c.typed))
                component->setFileName(in("x.diz"));
            QString reached, shownFolder, boxAfterFolder;
            whenShown([&](QFileDialog& dialog) {
                chooseFilter(dialog, 1);
                typeName(dialog, c.typed);
                if (!c.chosen.isEmpty()) {
                    QWidget* list = nameBox(dialog)->completer()->popup();
                    // The result can be dropped: with no visible list the loop below does not run,
                    // and the comparison of reached with the chosen name fails.
                    static_cast<void>(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
                    // The highlighted entry's name stands in the box.
                    for (int step = 0; step < 8 && nameBox(dialog)->text() != c.chosen && list->isVisible(); ++step)
                        QTest::keyClick(list, Qt::Key_Down);
                    // Eight presses are more than enough for the four entries beginning with x.
                    // Where no entry is to be chosen this stays empty, which equals the empty
                    // c.chosen.
                    reached = nameBox(dialog)->text();
                }
                confirm(dialog);
                // Still being open after Return means that a folder was entered. If the dialog
                // closed instead, shownFolder stays empty and its check fails.
                if (c.expected == inFolder && dialog.isVisible()) {
                    shownFolder = dialog.directory().absolutePath();
                    boxAfterFolder = nameBox(dialog)->text();
                    // A bare name, so the expected xd/file_id.diz results only if the dialog has
                    // really moved into xd.
                    confirmTyped(dialog, QStringLiteral("file_id.diz"));
                }
                rejectIfStillUp(dialog);
            });
            EXPECT_TRUE(component->Execute());
            EXPECT_EQ(reached, c.chosen);
            EXPECT_EQ(component->fileName(), c.expected);
            if (c.expected == inFolder) {
                EXPECT_EQ(shownFolder, dir.filePath(QStringLiteral("xd")));
                // An empty box is also what an unentered folder would leave in this variable; the
                // check of shownFolder above rules that out.
                EXPECT_EQ(boxAfterFolder, QString());
            }
        }
    }
}

#ifdef Q_OS_WIN
// As Explorer names them: by the extension alone. Qt's own names would come
// from reading each file, every file of each folder listed (or passed by a
// typed path), while what the user types waits.
TEST(FileDialogTest, namesFileTypesByTheirExtensionAlone)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("text.diz")), "Hallo Welt\r\n");
    // Same extension as text.diz but with the beginning of a PNG image, so naming types by content
    // would tell the two apart. The length of 16 is given because the data contains zero bytes, at
    // which a plain string would end.
    writeFile(dir.filePath(QStringLiteral("bild.diz")), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    writeFile(dir.filePath(QStringLiteral("text.txt")), "Hallo Welt\r\n");
    TOpenDialog open;
    open.setFilter(kladdoFilter);
    open.setFileName(dir.filePath(QStringLiteral("text.diz")));
    QMap<QString, QString> types;
    whenShown([&](QFileDialog& dialog) {
        chooseFilter(dialog, 1);
        auto* model = dialog.findChild<QFileSystemModel*>();
        const auto typeOf = [&](const char* name) {
            // Column 2 of QFileSystemModel is the type; name and size come before it.
            return model->index(dir.filePath(QString::fromLatin1(name))).siblingAtColumn(2).data().toString();
        };
        // The model fills in types in the background, so the three are awaited together before
        // they are copied.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                return !typeOf("text.diz").isEmpty() && !typeOf("bild.diz").isEmpty() && !typeOf("text.txt").isEmpty();
            },
            5000));
        for (const char* name : {"text.diz", "bild.diz", "text.txt"})
            types[QString::fromLatin1(name)] = typeOf(name);
        cancel(dialog);
    });
    EXPECT_FALSE(open.Execute());
    // Guards the next check, which would also hold for two types that were never filled in.
    EXPECT_FALSE(types.value(QStringLiteral("text.diz")).isEmpty());
    EXPECT_EQ(types.value(QStringLiteral("bild.diz")), types.value(QStringLiteral("text.diz")));
    EXPECT_NE(types.value(QStringLiteral("text.txt")), types.value(QStringLiteral("text.diz")));
}
#endif

// At the first showing, before any name was remembered, as at every later one;
// on Windows a name rooted without a drive is on the shown folder's drive.
TEST(FileDialogTest, takesNamesWithForwardSlashesAtTheFirstShowing)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("alt.diz")), "alt");
    struct Case {
        QString typed;
        QString expected;
    };
    // Built at run time because Windows adds a second form of each path: C:/T/alt.diz is also
    // typed as /T/alt.diz, and the result must have its drive back. That makes four cases there
    // and two elsewhere.
    QList<Case> cases;
    for (const QString& path : {dir.filePath(QStringLiteral("alt.diz")), dir.filePath(QStringLiteral("neu.diz"))}) {
        cases.append({path, path});
#ifdef Q_OS_WIN
        // The test's temporary folder is on the drive of the user's Documents.
        cases.append({path.mid(2), path});
#endif
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TOpenDialog open;
        TSaveDialog save;
        // A name without a folder, so the dialog still has no remembered folder to start from.
        save.setFileName(QStringLiteral("FILE_ID.DIZ"));
        for (TFileDialog* component : {static_cast<TFileDialog*>(&open), static_cast<TFileDialog*>(&save)}) {
            component->setFilter(kladdoFilter);
            bool buttonEnabled = false;
            whenShown([&](QFileDialog& dialog) {
                typeName(dialog, c.typed);
                // Read before confirming, while the dialog is still up. It must be enabled for
                // neu.diz too, which does not exist, even when opening.
                buttonEnabled = okButton(dialog)->isEnabled();
                confirm(dialog);
                rejectIfStillUp(dialog);
            });
            EXPECT_TRUE(component->Execute());
            EXPECT_TRUE(buttonEnabled);
            EXPECT_EQ(component->fileName(), c.expected);
        }
    }
}

// With no folder in the remembered name the dialogs start where the system's
// own do: on Windows in the current folder only where it holds files of the
// chosen filter, otherwise in Documents; elsewhere in the current folder.
TEST(FileDialogTest, startsWithoutARememberedFolderWhereTheSystemsDialogsStart)
{
    // One folder for each situation: nothing to match, a match for the first filter (in small
    // letters, so case must not count), and a file that only *.* matches.
    QTemporaryDir empty, described, other;
    writeFile(described.filePath(QStringLiteral("file_id.diz")));
    writeFile(other.filePath(QStringLiteral("readme.txt")));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    struct Case {
        QString current;
        int filterIndex;
        QString expected;
    };
#ifdef Q_OS_WIN
    // The folder other shows the rule: readme.txt does not match FILE_ID.DIZ, so filter 1 leads to
    // Documents, while filter 2 matches it and stays. An empty folder leads to Documents even with
    // *.*.
    const Case cases[] = {
        {empty.path(), 1, documents},    {other.path(), 1, documents}, {described.path(), 1, described.path()},
        {other.path(), 2, other.path()}, {empty.path(), 2, documents},
    };
#else
    const Case cases[] = {
        {empty.path(), 1, empty.path()},
        {described.path(), 1, described.path()},
        {other.path(), 2, other.path()},
    };
#endif
    // The current folder belongs to the whole process, so it is noted here for the tests that
    // follow.
    const QString before = QDir::currentPath();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.current + QStringLiteral(" filter %1").arg(c.filterIndex)).toStdString());
        ASSERT_TRUE(QDir::setCurrent(c.current));
        TOpenDialog open;
        TSaveDialog save;
        save.setFileName(QStringLiteral("FILE_ID.DIZ"));
        for (TFileDialog* component : {static_cast<TFileDialog*>(&open), static_cast<TFileDialog*>(&save)}) {
            component->setFilter(kladdoFilter);
            component->setFilterIndex(c.filterIndex);
            QString folder;
            whenShown([&](QFileDialog& dialog) {
                folder = dialog.directory().absolutePath();
                cancel(dialog);
            });
            EXPECT_FALSE(component->Execute());
            // Compared in canonical form, because a temporary folder may be reached through a
            // symbolic link and then have two spellings.
            EXPECT_EQ(QDir(folder).canonicalPath(), QDir(c.expected).canonicalPath());
        }
    }
    // Done before the temporary folders go out of scope, as Windows cannot delete a folder that is
    // a process's current one.
    QDir::setCurrent(before);
}

#include "FileDialog.h"

#include "ActiveWindowKeeper.h"
#include "FileTypes.h"
#include "FramePlacement.h"
#include "QtDialogState.h"

#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

namespace {

// Centred across the screen and a third of the way down, frame included.
QPoint thirdDown(const QSize& screen, const QSize& frame)
{
    return {(screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 3};
}

// Placed once laid out, and active.
class PlacedFileDialog : public QFileDialog {
public:
    explicit PlacedFileDialog(QWidget* parent)
        : QFileDialog(parent)
    {
        new FramePlacement(*this, thirdDown);
    }

    // Qt stays open without a word on a new name longer than the folder
    // allows. Taken as given, the file layer refuses it and the user is told.
    // A folder is entered and shown as if just opened: its name would be
    // read inside it, and the completion list and the selection belong to
    // the folder left.
    void accept() override
    {
        addShownDrive();
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && QFileInfo(chosen.constFirst()).isDir()) {
            QFileDialog::accept();
            QLineEdit* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* list = findChild<QListView*>(QStringLiteral("listView"));
            if (box && box->completer())
                box->completer()->popup()->hide();
            if (box)
                box->clear();
            if (list)
                list->clearSelection();
            return;
        }
        QFileDialog::accept();
        if (result() == Accepted || !isVisible())
            return;
        const QStringList files = selectedFiles();
        if (files.isEmpty() || QFileInfo::exists(files.constFirst()))
            return;
        QDialog::accept();
    }

    // Qt takes a name rooted without a drive as relative to the folder shown:
    // it greys the button and may select a row of the list for it. For
    // Windows it is on the drive of that folder.
    void takeRootedNamesOnTheShownDrive()
    {
#ifdef Q_OS_WIN
        QLineEdit* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        auto* list = findChild<QListView*>(QStringLiteral("listView"));
        if (!box || !buttons || !list)
            return;
        QPushButton* button = buttons->button(acceptMode() == AcceptOpen ? QDialogButtonBox::Open
                                                                         : QDialogButtonBox::Save);
        // After Qt's own handling of the change.
        connect(box, &QLineEdit::textChanged, this, [button, list](const QString& text) {
            if (!isRootedWithoutDrive(text))
                return;
            list->clearSelection();
            if (button)
                button->setEnabled(true);
        });
#endif
    }

    void addShownDrive()
    {
#ifdef Q_OS_WIN
        QLineEdit* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString folder = directory().absolutePath();
        // A folder of a network share has no drive to lend.
        if (box && isRootedWithoutDrive(box->text()) && folder.size() >= 2 && folder.at(1) == QLatin1Char(':'))
            box->setText(folder.left(2) + box->text());
#endif
    }

    static bool isRootedWithoutDrive(const QString& name)
    {
        const auto slash = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
        return !name.isEmpty() && slash(name.front()) && !(name.size() > 1 && slash(name.at(1)));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        // Without a window manager nothing else would give it the keyboard.
        // Queued: the window is mapped only after its show event.
        QMetaObject::invokeMethod(this, &QWidget::activateWindow, Qt::QueuedConnection);
    }
};

QStringList patternsOf(const QString& patternList)
{
    QStringList patterns;
    for (const QString& item : patternList.split(QLatin1Char(';'))) {
        const QString pattern = item.trimmed();
        if (pattern.isEmpty())
            continue;
        patterns << pattern;
        // "name.*" also matches "name" without any extension.
        if (pattern.endsWith(QLatin1String(".*")))
            patterns << pattern.chopped(2);
    }
    return patterns;
}

}  // namespace

TFileDialog::TFileDialog(QObject* owner, QFileDialog::AcceptMode mode)
    : QObject(owner)
    , m_mode(mode)
{
}

QString TFileDialog::filter() const
{
    return m_filter;
}
void TFileDialog::setFilter(const QString& filter)
{
    m_filter = filter;
}
int TFileDialog::filterIndex() const
{
    return m_filterIndex;
}
void TFileDialog::setFilterIndex(int index)
{
    m_filterIndex = index;
}
QString TFileDialog::fileName() const
{
    return m_fileName;
}

#ifdef Q_OS_WIN
std::filesystem::path TFileDialog::filePath() const
{
    // Never through the ANSI code page, which cannot hold every name.
    return QDir::toNativeSeparators(m_fileName).toStdWString();
}
#else
std::filesystem::path TFileDialog::filePath() const
{
    return QFile::encodeName(m_fileName).toStdString();
}
#endif
void TFileDialog::setFileName(const QString& fileName)
{
    m_fileName = fileName;
}

bool TFileDialog::Execute()
{
    const ActiveWindowKeeper keeper;
    const QList<FilterEntry> entries = filterEntries();
    // Outlives the dialog, which only borrows it.
    const std::unique_ptr<QAbstractFileIconProvider> icons = fileDialogIcons();
    std::unique_ptr<PlacedFileDialog> dialog;
    {
        const QtDialogStateHidden noQtState;
        dialog = std::make_unique<PlacedFileDialog>(ownerWindow());
        configure(*dialog, entries);
        // Only once the dialog has its widgets does it pass it on.
        if (icons)
            dialog->setIconProvider(icons.get());
        dialog->takeRootedNamesOnTheShownDrive();
    }
    const bool confirmed = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    if (confirmed)
        takeResults(*dialog, entries);
    const QtDialogStateHidden noQtState;
    dialog.reset();
    return confirmed;
}

QList<TFileDialog::FilterEntry> TFileDialog::filterEntries() const
{
    QList<FilterEntry> entries;
    const QStringList parts = m_filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts.at(i), patternsOf(parts.at(i + 1))});
    return entries;
}

QWidget* TFileDialog::ownerWindow() const
{
    if (auto* widget = qobject_cast<QWidget*>(parent()))
        return widget->window();
    return QApplication::activeWindow();
}

// Qt shows a filter's text and derives its patterns from the parentheses at
// its end. Every entry gets "(*)" there, hidden from view: Qt would match
// "*.*" only against names with a dot, and in the save dialog it would rewrite
// the typed name's extension to the filter's. The real patterns go to the
// dialog's model directly.
QStringList TFileDialog::qtNameFilters(const QList<FilterEntry>& entries)
{
    QStringList qtFilters;
    for (const FilterEntry& entry : entries)
        qtFilters << entry.description + QStringLiteral(" (*)");
    return qtFilters;
}

// With the patterns hidden, Qt reports the shown text as the selected filter.
int TFileDialog::selectedEntry(const QFileDialog& dialog, const QList<FilterEntry>& entries)
{
    const QString selected = dialog.selectedNameFilter();
    const QStringList qtFilters = qtNameFilters(entries);
    for (int i = 0; i < entries.size(); ++i) {
        if (selected == entries.at(i).description.simplified() || selected == qtFilters.at(i))
            return i;
    }
    return -1;
}

void TFileDialog::configure(QFileDialog& dialog, const QList<FilterEntry>& entries) const
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(m_mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);

    const int index = m_filterIndex >= 1 && m_filterIndex <= entries.size() ? m_filterIndex - 1 : 0;

    if (!entries.isEmpty()) {
        const QStringList qtFilters = qtNameFilters(entries);
        dialog.setNameFilters(qtFilters);

        auto* model = dialog.findChild<QFileSystemModel*>();
        const auto applyPatterns = [&dialog, model, entries] {
            const int index = selectedEntry(dialog, entries);
            if (model && index >= 0)
                model->setNameFilters(entries.at(index).patterns);
        };
        dialog.selectNameFilter(qtFilters.at(index));
        applyPatterns();
        // Qt hands "*" to the model first; ours replace it.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, applyPatterns);
    }

    if (QDir::isRelativePath(m_fileName))
        dialog.setDirectory(startFolder(entries.isEmpty() ? QStringList() : entries.at(index).patterns));
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
}

#ifdef Q_OS_WIN
// Where Windows' own dialogs start without a folder given: the current
// folder if it holds files of the filter, otherwise Documents. A program
// started from the Start menu would otherwise offer its own folder.
QString TFileDialog::startFolder(const QStringList& patterns)
{
    const QDir current = QDir::current();
    if (!current.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        return current.absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? current.absolutePath() : documents;
}
#else
// As the desktop's own dialogs do: the folder the program was started in.
QString TFileDialog::startFolder(const QStringList&)
{
    return QDir::currentPath();
}
#endif

void TFileDialog::takeResults(const QFileDialog& dialog, const QList<FilterEntry>& entries)
{
    m_fileName = QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
    const int index = selectedEntry(dialog, entries);
    if (index >= 0)
        m_filterIndex = index + 1;
}

TOpenDialog::TOpenDialog(QObject* owner)
    : TFileDialog(owner, QFileDialog::AcceptOpen)
{
}

TSaveDialog::TSaveDialog(QObject* owner)
    : TFileDialog(owner, QFileDialog::AcceptSave)
{
}

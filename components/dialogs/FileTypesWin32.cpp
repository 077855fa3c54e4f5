// Qt names a file's type from its own MIME database, which on Windows matches
// the name against each of its patterns as a freshly compiled regular
// expression and reads the file's first bytes: for every file of each folder
// the dialog or its name box's completion lists, on the thread that handles
// the keys. A folder of a few thousand files takes seconds; what the user
// types, Return included, waits. The type Explorer shows depends on the
// extension alone, and the system names it once per extension.
#include "FileTypes.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <windows.h>

#include <shellapi.h>

namespace {

class SystemFileTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);     // folders and drives: no file to look into
        const QString extension = info.suffix().toLower();
        auto known = m_names.constFind(extension);
        if (known == m_names.constEnd())
            known = m_names.insert(extension, systemName(extension));
        return *known;
    }

private:
    static QString systemName(const QString& extension)
    {
        // Only the name counts: no file is opened.
        const QString name = extension.isEmpty() ? QStringLiteral("x") : QStringLiteral("x.") + extension;
        SHFILEINFOW file{};
        if (SHGetFileInfoW(reinterpret_cast<const wchar_t*>(name.utf16()), FILE_ATTRIBUTE_NORMAL, &file, sizeof file,
                           SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES)
            && file.szTypeName[0] != L'\0')
            return QString::fromWCharArray(file.szTypeName);
        return QGuiApplication::translate("QAbstractFileIconProvider", "File");
    }

    mutable QHash<QString, QString> m_names;
};

}  // namespace

std::unique_ptr<QAbstractFileIconProvider> fileDialogIcons()
{
    return std::make_unique<SystemFileTypes>();
}

/*
 * Redirects Qt's per-user settings for the whole process on construction, and back to the standard
 * folder on destruction.
 */
#include "QtDialogState.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

void setUserSettingsFolder(const QString& folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace

// A folder below which no file can exist.
QtDialogStateHidden::QtDialogStateHidden()
    : m_hidden(true)
{
    setUserSettingsFolder(QStringLiteral("/dev/null"));
}

QtDialogStateHidden::~QtDialogStateHidden()
{
    // No earlier path is saved, so of two overlapping instances the first destroyed ends the
    // hiding.
    setUserSettingsFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

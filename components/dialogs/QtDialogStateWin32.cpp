#include "QtDialogState.h"

#include <windows.h>

// Qt's settings in the registry cannot be moved elsewhere, so the current
// user's branch itself is: to a key opened only for reading that has no
// Software branch. Qt finds nothing there and cannot write. The whole process
// sees the change, so it lasts only while Qt reads or writes its state.
QtDialogStateHidden::QtDialogStateHidden()
{
    HKEY hardware = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE", 0, KEY_READ, &hardware) != ERROR_SUCCESS)
        return;
    m_hidden = RegOverridePredefKey(HKEY_CURRENT_USER, hardware) == ERROR_SUCCESS;
    // The override holds a reference of its own.
    RegCloseKey(hardware);
}

QtDialogStateHidden::~QtDialogStateHidden()
{
    if (m_hidden)
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
}

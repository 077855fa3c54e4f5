#include "FontFiles.h"

#include <windows.h>

// A Unix path taken as a Windows one names a file on the current drive, which
// is the Unix root only when the program was started from there. Wine's
// kernel32 converts it properly; Windows' has no such function.
QString hostFontFile(const char* unixPath)
{
    using ToDosName = WCHAR* (*)(const char*);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto toDosName = kernel32 ? reinterpret_cast<ToDosName>(
                                          reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_dos_file_name")))
                                    : nullptr;
    if (!toDosName)
        return {};
    WCHAR* dosName = toDosName(unixPath);
    if (!dosName)
        return {};
    const QString path = QString::fromWCharArray(dosName);
    HeapFree(GetProcessHeap(), 0, dosName);
    return path;
}

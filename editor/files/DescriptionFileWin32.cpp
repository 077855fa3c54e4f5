#include "DescriptionFile.h"
#include "DescriptionFilePlatform.h"
#include "EditControl.h"
#include "ReplacementFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <windows.h>

using namespace descriptionfile;

namespace {

// Sharing nothing, as every open of a description file: while another program
// has the file open it can be neither loaded nor saved, and nobody else can
// open it while we are at it.
constexpr DWORD shareNothing = 0;

// A disk file, not a device such as NUL or CON, nor a pipe.
bool isDiskFile(const FileDescriptor& file)
{
    return ::GetFileType(file.get()) == FILE_TYPE_DISK;
}

// The file that is there now, opened for reading and writing; not open when
// there is none. Opening it first means a file held open elsewhere, one
// marked read-only and one we may not write are refused, not replaced.
FileDescriptor openExisting(const std::filesystem::path& path, BY_HANDLE_FILE_INFORMATION& info)
{
    FileDescriptor file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, shareNothing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen()) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return file;
        throwCreateError(path);
    }
    // The attribute is checked as well as the access: Wine run as root
    // opens a read-only file for writing.
    if (!isDiskFile(file) || !::GetFileInformationByHandle(file.get(), &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        throwCreateError(path);
    return file;
}

// Where the open file really is, links and junctions followed, so that the
// replacement goes into the target's folder and the link stays a link.
std::filesystem::path finalPath(const FileDescriptor& file, const std::filesystem::path& path)
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file.get(), name.data(), static_cast<DWORD>(name.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::filesystem::absolute(path);
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(length);
    }
}

std::int64_t sizeOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
}

}  // namespace

namespace descriptionfile {

FileDescriptor openForReading(const std::filesystem::path& path, std::uint64_t& size)
{
    FileDescriptor file(::CreateFileW(path.c_str(), GENERIC_READ, shareNothing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER length{};
    if (!file.isOpen() || !isDiskFile(file) || !::GetFileSizeEx(file.get(), &length))
        throwOpenError(path);
    size = static_cast<std::uint64_t>(length.QuadPart);
    return file;
}

// Windows commits fresh pages cheaply enough; nothing to ask for.
void populatePages(char*, std::size_t)
{
}

}  // namespace descriptionfile

void saveToFile(const EditControl& control, const std::filesystem::path& path)
{
    if (path.empty() || !path.has_filename())
        throwCreateError(path);
    BY_HANDLE_FILE_INFORMATION info{};
    FileDescriptor existing = openExisting(path, info);
    const bool replacesFile = existing.isOpen();

    // Other names of the file must see the new content, so it stays the same file.
    if (replacesFile && info.nNumberOfLinks > 1)
        return writeInPlace(existing, sizeOf(info), control);
    const std::filesystem::path target = replacesFile ? finalPath(existing, path) : std::filesystem::absolute(path);
    ReplacementFile replacement(target.parent_path(), replacesFile ? &existing : nullptr);
    if (!replacement.isOpen() && !replacesFile)
        throwCreateError(path);
    // A new file that cannot have the old one's attributes stays unused: the
    // old file is written in place and keeps everything it has.
    if (!replacement.isOpen() || !replacement.tookOverAll()) {
        replacement.discard();
        return writeInPlace(existing, sizeOf(info), control);
    }
    if (!replacement.write(control.textPieces()))
        throwWriteError();
    // ReplaceFileW opens the old file itself, which our unshared handle would prevent.
    existing.close();
    if (replacement.replace(target))
        return;
    replacement.discard();
    if (!replacesFile)
        throwCreateError(path);
    // Held open by another program since, or not replaceable with all it has.
    existing = openExisting(path, info);
    if (!existing.isOpen())
        throwCreateError(path);
    writeInPlace(existing, sizeOf(info), control);
}

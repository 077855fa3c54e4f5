#include "DescriptionFile.h"
#include "DescriptionFilePlatform.h"
#include "EditControl.h"
#include "FileCalls.h"
#include "ReplacementFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <windows.h>

using namespace descriptionfile;

namespace {

// Sharing nothing, as every open of a description file: while another program
// has the file open it can be neither loaded nor saved, and nobody else can
// open it while we are at it.
constexpr DWORD shareNothing = 0;
// Names tried for the copy of the old content beside a file written in place.
constexpr int copyAttempts = 10;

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
    const filecalls::Step step("open");
    FileDescriptor file(filecalls::runWin32("CreateFileW", INVALID_HANDLE_VALUE, [&] {
        return ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, shareNothing, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }));
    if (!file.isOpen()) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return file;
        throwCreateError(path);
    }
    // The attribute is checked as well as the access: Wine run as root
    // opens a read-only file for writing.
    if (!isDiskFile(file)
        || !filecalls::runWin32("GetFileInformationByHandle", FALSE,
                                [&] { return ::GetFileInformationByHandle(file.get(), &info); })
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

// The old content beside the file, as "name.kladdo-alt".
class CopyBeside final : public OldContentCopy {
public:
    explicit CopyBeside(const std::filesystem::path& target)
        : target(target)
    {
    }

    // Written under a name of its own and moved to the copy's name only once
    // complete and flushed, so that a copy found after a crash holds all of
    // the old content.
    bool make(std::string_view content) override
    {
        const std::u8string fileName = target.filename().u8string();
        for (int attempt = 0; attempt < copyAttempts; ++attempt) {
            const std::string copyName = oldContentName(
                {reinterpret_cast<const char*>(fileName.data()), fileName.size()}, attempt);
            std::filesystem::path candidate = target.parent_path() / std::u8string(copyName.begin(), copyName.end());
            if (::GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES)
                continue;
            const std::filesystem::path unfinished = candidate.native() + L".tmp";
            FileDescriptor file(filecalls::runWin32("CreateFileW", INVALID_HANDLE_VALUE, [&] {
                return ::CreateFileW(unfinished.c_str(), GENERIC_WRITE, shareNothing, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
            }));
            if (!file.isOpen() && (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS))
                continue;
            if (!file.isOpen())
                return false;
            const bool written = file.writeAll(content) && file.syncToDisk();
            file.close();
            if (written && filecalls::runWin32("MoveFileExW", FALSE, [&] {
                    return ::MoveFileExW(unfinished.c_str(), candidate.c_str(), MOVEFILE_WRITE_THROUGH);
                })) {
                name = std::move(candidate);
                return true;
            }
            ::DeleteFileW(unfinished.c_str());
            return false;
        }
        return false;
    }

    void remove() override
    {
        if (!name.empty())
            ::DeleteFileW(std::exchange(name, std::filesystem::path()).c_str());
    }

private:
    std::filesystem::path target;
    std::filesystem::path name;
};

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
    using Outcome = ReplacementFile::Outcome;
    if (path.empty() || !path.has_filename())
        throwCreateError(path);
    BY_HANDLE_FILE_INFORMATION info{};
    FileDescriptor existing = openExisting(path, info);
    const bool replacesFile = existing.isOpen();
    const std::filesystem::path target = replacesFile ? finalPath(existing, path) : std::filesystem::absolute(path);
    CopyBeside copy(target);

    // Other names of the file must see the new content, so it stays the same file.
    if (replacesFile && info.nNumberOfLinks > 1)
        return writeInPlace(existing, sizeOf(info), control, copy, path);
    ReplacementFile replacement({target.parent_path()}, replacesFile ? &existing : nullptr);
    // A new file that cannot have the old one's attributes, or a folder that
    // takes none, leaves the old file to be written in place, keeping all it has.
    const Outcome created = replacement.created();
    if (created == Outcome::failed || (created == Outcome::refused && !replacesFile))
        throwCreateError(path);
    if (created == Outcome::refused) {
        replacement.discard();
        return writeInPlace(existing, sizeOf(info), control, copy, path);
    }
    if (const filecalls::Step step("write"); !replacement.write(control.textPieces()))
        throwWriteError();
    // ReplaceFileW opens the old file itself, which our unshared handle would prevent.
    existing.close();
    const Outcome replaced = replacement.replace(target);
    if (replaced == Outcome::done)
        return;
    if (replaced == Outcome::notCreated)
        throwCreateError(path);
    if (replaced == Outcome::failed)
        throwWriteError();
    // Held open by another program since, or not replaceable with all it has.
    existing = openExisting(path, info);
    if (!existing.isOpen())
        throwCreateError(path);
    writeInPlace(existing, sizeOf(info), control, copy, path);
}

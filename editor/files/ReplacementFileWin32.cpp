#include "FileCalls.h"
#include "ReplacementFile.h"

#include <random>
#include <string>
#include <utility>
#include <windows.h>

namespace {

constexpr int nameAttempts = 100;

// What a file's attributes say about it rather than about its storage.
constexpr DWORD carriedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                                    | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

using Outcome = ReplacementFile::Outcome;

std::wstring randomName()
{
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr wchar_t digits[] = L"0123456789abcdef";
    std::wstring name = L".kladdo-";
    for (auto bits = generator(); bits != 0; bits >>= 4)
        name += digits[bits & 0xF];
    return name + L".tmp";
}

// A free name in folder for a file made later, by ReplaceFileW.
std::filesystem::path unusedName(const std::filesystem::path& folder)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        std::filesystem::path candidate = folder / randomName();
        if (::GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES
            && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            return candidate;
    }
    return {};
}

}  // namespace

void ReplacementFile::discard()
{
    file.close();
    if (!name.empty())
        ::DeleteFileW(std::exchange(name, std::filesystem::path()).c_str());
}

namespace {

// A folder that takes no new names from this user, or a disk that takes no
// writes, is no room for a replacement; other failures are the system's.
ReplacementFile::Outcome failure(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ? ReplacementFile::Outcome::refused
                                                                        : ReplacementFile::Outcome::failed;
}

// The new file is identified by its volume and index, so that a file put in
// its place before the move is not taken for it.
bool sameFile(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other)
{
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh
           && one.nFileIndexLow == other.nFileIndexLow;
}

FileDescriptor createFile(const std::filesystem::path& path, DWORD access, DWORD sharing, DWORD disposition,
                          DWORD flags)
{
    return FileDescriptor(filecalls::runWin32("CreateFileW", INVALID_HANDLE_VALUE, [&] {
        return ::CreateFileW(path.c_str(), access, sharing, nullptr, disposition, flags, nullptr);
    }));
}

bool informationOf(const FileDescriptor& file, BY_HANDLE_FILE_INFORMATION& info)
{
    return filecalls::runWin32("GetFileInformationByHandle", FALSE,
                               [&] { return ::GetFileInformationByHandle(file.get(), &info); });
}

// The name holds the file written, not one put in its place before the
// move, and the move is on disk: flushing the file that took the name brings
// the file system's log, and the rename with it, to disk.
bool holdsOnDisk(const std::filesystem::path& target, const BY_HANDLE_FILE_INFORMATION& written)
{
    const FileDescriptor named = createFile(target, GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                            FILE_FLAG_OPEN_REPARSE_POINT);
    BY_HANDLE_FILE_INFORMATION info{};
    return named.isOpen() && informationOf(named, info) && sameFile(info, written) && named.syncToDisk();
}

}  // namespace

// ReplaceFileW gives the new file the old one's ACL, attributes and streams.
// The attributes are set here as well, as not every implementation of it
// (Wine's) carries them over.
void ReplacementFile::create(const FileDescriptor* original)
{
    const filecalls::Step step("replacement");
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    if (original) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!informationOf(*original, info))
            return;  // failed
        basic.FileAttributes = info.dwFileAttributes & carriedAttributes;
    }
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        std::filesystem::path candidate = folder.path / randomName();
        FileDescriptor created = createFile(candidate, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (created.isOpen()) {
            file = std::move(created);
            name = std::move(candidate);
            creation = Outcome::done;
            if (basic.FileAttributes != 0 && !filecalls::runWin32("SetFileInformationByHandle basic", FALSE, [&] {
                    return ::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
                }))
                creation = failure(::GetLastError());
            return;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            creation = failure(::GetLastError());
            return;
        }
    }
}

ReplacementFile::Outcome ReplacementFile::replace(const std::filesystem::path& target)
{
    const filecalls::Step step("rename");
    // ReplaceFileW and MoveFileExW open the file themselves, which our unshared handle would prevent.
    BY_HANDLE_FILE_INFORMATION written{};
    if (!informationOf(file, written)) {
        discard();
        return Outcome::failed;
    }
    // Flushed already: a close that fails now says nothing about the content.
    file.close();
    if (!replacesOriginal) {
        // No MOVEFILE_REPLACE_EXISTING: a file made there since is not ours to overwrite.
        if (!filecalls::runWin32("MoveFileExW", FALSE,
                                 [&] { return ::MoveFileExW(name.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH); })) {
            discard();
            return Outcome::notCreated;
        }
        name.clear();
        return holdsOnDisk(target, written) ? Outcome::done : Outcome::failed;
    }
    // Without a backup name a failure halfway leaves the old file under a
    // name nobody knows; with one it can be put back. No merge errors are
    // ignored: a file whose ACL or streams cannot go over is written in place.
    const std::filesystem::path backup = unusedName(folder.path);
    if (backup.empty()) {
        discard();
        return Outcome::failed;
    }
    if (filecalls::runWin32("ReplaceFileW", FALSE, [&] {
            return ::ReplaceFileW(target.c_str(), name.c_str(), backup.c_str(), 0, nullptr, nullptr);
        })) {
        name.clear();
        ::DeleteFileW(backup.c_str());
        return holdsOnDisk(target, written) ? Outcome::done : Outcome::failed;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    discard();
    // Only a file that this user may not replace, one that another program
    // opened since, or one whose ACL or streams do not go over is written in
    // place; every other failure leaves it as it was.
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_UNABLE_TO_REMOVE_REPLACED
               ? Outcome::refused
               : Outcome::failed;
}

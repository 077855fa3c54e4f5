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

// ReplaceFileW gives the new file the old one's ACL, attributes and streams.
// The attributes are set here as well, as not every implementation of it
// (Wine's) carries them over.
void ReplacementFile::create(const FileDescriptor* original)
{
    FILE_BASIC_INFO basic{};  // times of 0 stay as they are
    if (original) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(original->get(), &info))
            return;
        basic.FileAttributes = info.dwFileAttributes & carriedAttributes;
    }
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        std::filesystem::path candidate = folder / randomName();
        FileDescriptor created(
            ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (created.isOpen()) {
            file = std::move(created);
            name = std::move(candidate);
            if (basic.FileAttributes != 0)
                complete = ::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic) != 0;
            return;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

bool ReplacementFile::replace(const std::filesystem::path& target)
{
    if (!replacesOriginal) {
        // No MOVEFILE_REPLACE_EXISTING: a file made there since is not ours to overwrite.
        if (!::MoveFileExW(name.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return false;
        name.clear();
        return true;
    }
    // Without a backup name a failure halfway leaves the old file under a
    // name nobody knows; with one it can be put back. No merge errors are
    // ignored: a file whose ACL or streams cannot go over is written in place.
    const std::filesystem::path backup = unusedName(folder);
    if (backup.empty())
        return false;
    if (::ReplaceFileW(target.c_str(), name.c_str(), backup.c_str(), 0, nullptr, nullptr)) {
        name.clear();
        ::DeleteFileW(backup.c_str());
        return true;
    }
    if (::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
}

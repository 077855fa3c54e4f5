#include "DescriptionFile.h"
#include "DescriptionFilePlatform.h"
#include "EditControl.h"
#include "ReplacementFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using namespace descriptionfile;

namespace {

// Opening a path follows no more links than this in a row (ELOOP).
constexpr int maximumLinkHops = 40;

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's protected links: in a sticky folder that everyone may write,
// only a link of our own or of the folder's owner is followed, so that nobody
// can plant a link there that leads our save into another file.
bool mayFollow(const struct stat& link, const std::string& folder)
{
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0)
        return false;
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

// Saving replaces what a symbolic link points to and keeps the link itself.
// Links are followed as opening the path would follow them.
std::string followLinks(std::string path, const std::filesystem::path& shownPath)
{
    for (int hop = 0;; ++hop) {
        struct stat link{};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return path;
        const std::string folder = folderOf(path);
        if (hop == maximumLinkHops || !mayFollow(link, folder))
            throwCreateError(shownPath);
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            throwCreateError(shownPath);
        path = target.is_absolute() ? target.string() : folder + '/' + target.string();
    }
}

// The file that is there now, opened for writing; not open when there is none.
// Opening it first means a file we may not write is refused, not replaced. A
// link put in the target's place since the links were followed is refused.
FileDescriptor openExisting(const std::string& target, struct stat& info, const std::filesystem::path& path)
{
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.isOpen()) {
        if (errno == ENOENT)
            return file;
        throwCreateError(path);
    }
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throwCreateError(path);
    return file;
}

}  // namespace

namespace descriptionfile {

// O_NONBLOCK keeps a FIFO from holding open until a writer comes; only
// regular files get past the check, and for them the flag changes nothing.
FileDescriptor openForReading(const std::filesystem::path& path, std::uint64_t& size)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info{};
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throwOpenError(path);
    size = static_cast<std::uint64_t>(info.st_size);
    return file;
}

// Fresh memory is faulted in a page at a time on its first write, which
// costs about as much as reading the file; asking for a block's whole pages
// at once costs a fraction of that. Only a hint: on failure the writes fault
// them in as usual.
void populatePages(char* bytes, std::size_t count)
{
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(bytes) + count) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

}  // namespace descriptionfile

void saveToFile(const EditControl& control, const std::filesystem::path& path)
{
    const std::string target = followLinks(path.native(), path);
    if (target.empty() || target.back() == '/')
        throwCreateError(path);
    struct stat info{};
    FileDescriptor existing = openExisting(target, info, path);

    // Other names of the file must see the new content, so it stays the same file.
    if (existing.isOpen() && info.st_nlink > 1)
        return writeInPlace(existing, info.st_size, control);
    ReplacementFile replacement(folderOf(target), existing.isOpen() ? &existing : nullptr);
    if (!replacement.isOpen() && !existing.isOpen())
        throwCreateError(path);
    // A new file that cannot have the old one's owner, group or attributes
    // would change them for everyone: then the file stays the same one.
    if (!replacement.isOpen() || !replacement.tookOverAll()) {
        replacement.discard();
        return writeInPlace(existing, info.st_size, control);
    }
    if (!replacement.write(control.textPieces()))
        throwWriteError();
    if (replacement.replace(target))
        return;
    // A sticky folder refuses to replace another user's file that we may still write.
    if (!existing.isOpen())
        throwCreateError(path);
    writeInPlace(existing, info.st_size, control);
}

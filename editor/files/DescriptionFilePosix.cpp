#include "DescriptionFile.h"
#include "DescriptionFilePlatform.h"
#include "EditControl.h"
#include "FileCalls.h"
#include "ReplacementFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace descriptionfile;

namespace {

using Outcome = ReplacementFile::Outcome;

// Opening a path follows no more links than this in a row (ELOOP).
constexpr int maximumLinkHops = 40;
// Names tried for the copy of the old content beside a file written in place.
constexpr int copyAttempts = 10;

// Others than its owner may make, remove and rename names in it.
bool othersMayWrite(const struct stat& folder)
{
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The kernel's rule for links in sticky folders, for every folder that
// others may write: only a link of our own or of the folder's owner is
// followed, so that nobody can plant a link there that leads our save into
// another file.
bool mayFollow(const struct stat& link, const struct stat& folder)
{
    return !othersMayWrite(folder) || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The kernel's rule for regular files in sticky folders: a file put there by
// another user is not written into, unless the folder's owner owns it.
bool isPlanted(const struct stat& file, const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && othersMayWrite(folder) && file.st_uid != ::geteuid()
           && file.st_uid != folder.st_uid;
}

// A name in a folder, the folder open as a path, so that what is done there
// stays in the folder that was checked.
struct Target {
    FileDescriptor folder;
    std::string name;
};

FileDescriptor openPath(int base, const std::string& path, int flags)
{
    return FileDescriptor(filecalls::runRetrying(
        "open", [&] { return ::openat(base, path.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW | flags); }));
}

// Saving replaces what a symbolic link points to and keeps the link itself.
// Links are followed as opening the path would follow them; each is checked
// and read through one descriptor, so a link swapped in between is not read.
Target resolve(const std::filesystem::path& path)
{
    const filecalls::Step step("resolve");
    std::string current = path.native();
    Target target;
    for (int hop = 0;; ++hop) {
        if (current.empty() || current.back() == '/')
            throwCreateError(path);
        const auto slash = current.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : current.substr(0, slash));
        target.name = slash == std::string::npos ? current : current.substr(slash + 1);
        // The folder's own path follows links as opening it would.
        FileDescriptor next(filecalls::runRetrying("open", [&] {
            return ::openat(target.folder.isOpen() ? target.folder.get() : AT_FDCWD, folder.c_str(),
                            O_PATH | O_DIRECTORY | O_CLOEXEC);
        }));
        if (!next.isOpen() || target.name == "." || target.name == "..")
            throwCreateError(path);
        target.folder = std::move(next);
        const FileDescriptor link = openPath(target.folder.get(), target.name, 0);
        if (!link.isOpen() && errno == ENOENT)
            return target;
        struct stat linkStatus{};
        if (!link.isOpen() || filecalls::run("fstat", [&] { return ::fstat(link.get(), &linkStatus); }) != 0)
            throwCreateError(path);
        if (!S_ISLNK(linkStatus.st_mode))
            return target;
        struct stat folderStatus{};
        if (hop == maximumLinkHops
            || filecalls::run("fstat", [&] { return ::fstat(target.folder.get(), &folderStatus); }) != 0
            || !mayFollow(linkStatus, folderStatus))
            throwCreateError(path);
        std::string linked(PATH_MAX, '\0');
        const ssize_t length = filecalls::run(
            "readlinkat", [&] { return ::readlinkat(link.get(), "", linked.data(), linked.size()); });
        if (length <= 0 || static_cast<std::size_t>(length) >= linked.size())
            throwCreateError(path);
        linked.resize(static_cast<std::size_t>(length));
        current = std::move(linked);  // a relative one from the link's folder
    }
}

// The file that is there now, opened for reading and writing (writing only
// if it may not be read); not open when there is none. Opening it first
// means a file we may not write is refused, not replaced. A link put in its
// place since the links were followed is refused.
FileDescriptor openExisting(const Target& target, struct stat& info, const std::filesystem::path& path)
{
    const filecalls::Step step("open");
    const auto open = [&](int access) {
        return FileDescriptor(filecalls::runRetrying("open", [&] {
            return ::openat(target.folder.get(), target.name.c_str(),
                            access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
        }));
    };
    FileDescriptor file = open(O_RDWR);
    if (!file.isOpen() && errno == EACCES)
        file = open(O_WRONLY);
    if (!file.isOpen()) {
        if (errno == ENOENT)
            return file;
        throwCreateError(path);
    }
    struct stat folder{};
    if (filecalls::run("fstat", [&] { return ::fstat(file.get(), &info); }) != 0 || !S_ISREG(info.st_mode)
        || filecalls::run("fstat", [&] { return ::fstat(target.folder.get(), &folder); }) != 0
        || isPlanted(info, folder))
        throwCreateError(path);
    return file;
}

// The old content beside the file, as "name.kladdo-alt".
class CopyBeside final : public OldContentCopy {
public:
    explicit CopyBeside(const Target& target)
        : target(target)
    {
    }

    // Written unnamed and named only once complete and on disk, so that a
    // copy found after a crash holds all of the old content; where the
    // system makes no unnamed files it is written under its name.
    bool make(std::string_view content) override
    {
        const int folder = target.folder.get();
        FileDescriptor unnamed = FileDescriptor::unnamedIn(folder, S_IRUSR | S_IWUSR);
        if (unnamed.isOpen()) {
            if (!unnamed.writeAll(content) || !unnamed.syncToDisk())
                return false;
            for (int attempt = 0; attempt < copyAttempts; ++attempt) {
                const std::string candidate = oldContentName(target.name, attempt);
                if (unnamed.linkAs(folder, candidate.c_str())) {
                    name = candidate;
                    return synced(unnamed);
                }
                if (errno != EEXIST)
                    return false;
            }
            return false;
        }
        if (errno != EOPNOTSUPP)
            return false;
        for (int attempt = 0; attempt < copyAttempts; ++attempt) {
            const std::string candidate = oldContentName(target.name, attempt);
            FileDescriptor file(filecalls::runRetrying("open", [&] {
                return ::openat(folder, candidate.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, S_IRUSR | S_IWUSR);
            }));
            if (!file.isOpen() && errno == EEXIST)
                continue;
            if (!file.isOpen())
                return false;
            name = candidate;
            if (file.writeAll(content) && file.syncToDisk() && synced(file))
                return true;
            remove();
            return false;
        }
        return false;
    }

    void remove() override
    {
        if (!name.empty())
            ::unlinkat(target.folder.get(), std::exchange(name, std::string()).c_str(), 0);
    }

private:
    // The copy's name on disk; else no copy.
    bool synced(const FileDescriptor& file)
    {
        if (file.syncFolder(target.folder.get()))
            return true;
        remove();
        return false;
    }

    const Target& target;
    std::string name;
};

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
    const Target target = resolve(path);
    struct stat info{};
    FileDescriptor existing = openExisting(target, info, path);
    CopyBeside copy(target);

    // Other names of the file must see the new content, so it stays the same file.
    if (existing.isOpen() && info.st_nlink > 1)
        return writeInPlace(existing, info.st_size, control, copy, path);
    ReplacementFile replacement({{}, target.folder.get()}, existing.isOpen() ? &existing : nullptr);
    // A new file that cannot have the old one's owner, group or attributes
    // would change them for everyone, and a folder that takes no new names
    // has no room for one: then the file stays the same one.
    const Outcome created = replacement.created();
    if (created == Outcome::failed || (created == Outcome::refused && !existing.isOpen()))
        throwCreateError(path);
    if (created == Outcome::refused) {
        replacement.discard();
        return writeInPlace(existing, info.st_size, control, copy, path);
    }
    if (const filecalls::Step step("write"); !replacement.write(control.textPieces()))
        throwWriteError();
    switch (replacement.replace(target.name)) {
    case Outcome::done: return;
    case Outcome::refused:
        // A sticky folder refuses to replace another user's file that we may still write.
        return writeInPlace(existing, info.st_size, control, copy, path);
    case Outcome::notCreated: throwCreateError(path);
    case Outcome::failed: break;
    }
    throwWriteError();
}

#include "FileCalls.h"
#include "ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <random>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Outcome = ReplacementFile::Outcome;

constexpr int nameAttempts = 100;

std::string randomName()
{
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = ".kladdo-";
    for (auto bits = generator(); bits != 0; bits >>= 4)
        name += digits[bits & 0xF];
    return name + ".tmp";
}

// A list or a value of extended attributes: asks for the size, then reads,
// again if it grew in between. Empty where the file system keeps none.
template <typename Read>
std::optional<std::string> readAttributes(Read read)
{
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<std::string>(std::string()) : std::nullopt;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

std::optional<std::vector<std::string>> attributeNames(int descriptor)
{
    const auto list = readAttributes([descriptor](char* buffer, std::size_t size) {
        return filecalls::run("flistxattr", [&] { return ::flistxattr(descriptor, buffer, size); });
    });
    if (!list)
        return std::nullopt;
    std::vector<std::string> names;
    for (std::size_t at = 0, end; at < list->size(); at = end + 1) {
        end = std::min(list->find('\0', at), list->size());
        names.push_back(list->substr(at, end - at));
    }
    return names;
}

std::optional<std::string> attributeValue(int descriptor, const std::string& name)
{
    return readAttributes([descriptor, &name](char* buffer, std::size_t size) {
        return filecalls::run("fgetxattr", [&] { return ::fgetxattr(descriptor, name.c_str(), buffer, size); });
    });
}

// Writing to a file drops its capabilities; its new content gets none either.
bool dropsOnWrite(const std::string& name)
{
    return name == "security.capability";
}

// What this user may not give a file, as opposed to a failing system.
bool notPermitted(int error)
{
    return error == EPERM || error == EACCES || error == EINVAL || error == ENOTSUP;
}

Outcome copyOwnerAndMode(const FileDescriptor& file, const struct stat& original)
{
    // Owner first: changing it clears the set-id bits. An ordinary user may
    // not give a file away, nor to a group of which they are not a member.
    if (filecalls::run("fchown", [&] { return ::fchown(file.get(), original.st_uid, original.st_gid); }) != 0) {
        if (!notPermitted(errno))
            return Outcome::failed;
        if (filecalls::run("fchown", [&] { return ::fchown(file.get(), static_cast<uid_t>(-1), original.st_gid); }) != 0
            && !notPermitted(errno))
            return Outcome::failed;
    }
    // Only a file system without permission bits refuses this.
    if (filecalls::run("fchmod", [&] { return ::fchmod(file.get(), original.st_mode & 07777); }) != 0
        && !notPermitted(errno))
        return Outcome::failed;
    struct stat now{};
    if (filecalls::run("fstat", [&] { return ::fstat(file.get(), &now); }) != 0)
        return Outcome::failed;
    return now.st_uid == original.st_uid && now.st_gid == original.st_gid
                   && (now.st_mode & 07777) == (original.st_mode & 07777)
               ? Outcome::done
               : Outcome::refused;
}

// The replacement ends up with exactly the original's attributes: an ACL it
// inherited from its folder goes if the original has none.
Outcome copyAttributes(const FileDescriptor& original, const FileDescriptor& file)
{
    const auto wanted = attributeNames(original.get());
    const auto present = attributeNames(file.get());
    if (!wanted || !present)
        return Outcome::failed;
    for (const std::string& name : *present) {
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end()
            && filecalls::run("fremovexattr", [&] { return ::fremovexattr(file.get(), name.c_str()); }) != 0)
            return notPermitted(errno) ? Outcome::refused : Outcome::failed;
    }
    for (const std::string& name : *wanted) {
        if (dropsOnWrite(name))
            continue;
        const auto value = attributeValue(original.get(), name);
        if (!value)
            return Outcome::failed;
        if (attributeValue(file.get(), name) == value)
            continue;  // a label the system gave the new file already
        if (filecalls::run("fsetxattr",
                           [&] { return ::fsetxattr(file.get(), name.c_str(), value->data(), value->size(), 0); })
            != 0)
            return notPermitted(errno) ? Outcome::refused : Outcome::failed;
    }
    return Outcome::done;
}

Outcome worse(Outcome first, Outcome second)
{
    return first == Outcome::failed || second == Outcome::failed
               ? Outcome::failed
               : (first == Outcome::refused || second == Outcome::refused ? Outcome::refused : Outcome::done);
}

// A folder that takes no new names from this user refuses by design; any
// other failure to make one is the system's.
Outcome creationFailure(int folder, int error)
{
    const bool ours = error == EACCES || error == EPERM || error == EROFS;
    return ours && ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0 ? Outcome::refused : Outcome::failed;
}

// The kernel's rule for sticky folders: only the file's or the folder's
// owner may rename over the file.
bool stickyRefuses(const struct stat& folder, uid_t fileOwner)
{
    const uid_t user = ::geteuid();
    return (folder.st_mode & S_ISVTX) != 0 && fileOwner != user && folder.st_uid != user;
}

// A name with something mounted on it cannot be renamed over.
bool isMountPoint(int folder, int file)
{
    struct statx folderStatus{};
    struct statx fileStatus{};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &folderStatus) != 0
        || ::statx(file, "", AT_EMPTY_PATH, STATX_MNT_ID, &fileStatus) != 0)
        return false;
    if (folderStatus.stx_dev_major != fileStatus.stx_dev_major
        || folderStatus.stx_dev_minor != fileStatus.stx_dev_minor)
        return true;
    return (folderStatus.stx_mask & fileStatus.stx_mask & STATX_MNT_ID) != 0
           && folderStatus.stx_mnt_id != fileStatus.stx_mnt_id;
}

}  // namespace

void ReplacementFile::discard()
{
    if (!name.empty())
        ::unlinkat(folder.descriptor, std::exchange(name, std::filesystem::path()).c_str(), 0);
    file.close();
}

void ReplacementFile::create(const FileDescriptor* original)
{
    const filecalls::Step step("replacement");
    struct stat originalStatus{};
    if (original && filecalls::run("fstat", [&] { return ::fstat(original->get(), &originalStatus); }) != 0)
        return;
    // A file with no original gets what open gives any new file (umask,
    // default ACL); a replacement starts private and then takes over the
    // original's owner, bits and attributes. The ACL comes after the bits,
    // which would otherwise change its mask.
    const mode_t mode = original ? S_IRUSR | S_IWUSR : 0666;
    // Unnamed until it is complete, so that a crash leaves nothing behind.
    file = FileDescriptor::unnamedIn(folder.descriptor, mode);
    if (!file.isOpen() && errno != EOPNOTSUPP) {
        creation = creationFailure(folder.descriptor, errno);
        return;
    }
    for (int attempt = 0; !file.isOpen() && attempt < nameAttempts; ++attempt) {
        std::filesystem::path candidate = randomName();
        file = FileDescriptor(filecalls::runRetrying("open", [&] {
            return ::openat(folder.descriptor, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                            mode);
        }));
        if (file.isOpen())
            name = std::move(candidate);
        else if (errno != EEXIST) {
            creation = creationFailure(folder.descriptor, errno);
            return;
        }
    }
    if (!file.isOpen())
        return;
    originalOwner = originalStatus.st_uid;
    creation = original ? worse(copyOwnerAndMode(file, originalStatus), copyAttributes(*original, file))
                        : Outcome::done;
}

ReplacementFile::Outcome ReplacementFile::replace(const std::filesystem::path& target)
{
    const filecalls::Step step("rename");
    for (int attempt = 0; name.empty() && attempt < nameAttempts; ++attempt) {
        std::filesystem::path candidate = randomName();
        if (file.linkAs(folder.descriptor, candidate.c_str()))
            name = std::move(candidate);
        else if (errno != EEXIST)
            break;
    }
    const auto rename = [&] {
        // A new file takes only a free name: one another user made there since is not ours to replace.
        if (!replacesOriginal) {
            const int result = filecalls::run("renameat2", [&] {
                return ::renameat2(folder.descriptor, name.c_str(), folder.descriptor, target.c_str(),
                                   RENAME_NOREPLACE);
            });
            if (result == 0 || errno != EINVAL)
                return result;  // EINVAL: a file system that cannot do this
        }
        return filecalls::run(
            "renameat", [&] { return ::renameat(folder.descriptor, name.c_str(), folder.descriptor, target.c_str()); });
    };
    if (name.empty() || rename() != 0) {
        const int error = errno;
        const bool renameFailed = !name.empty();
        struct stat folderStatus{};
        const bool refused = renameFailed && replacesOriginal && ::fstat(folder.descriptor, &folderStatus) == 0
                             && (((error == EPERM || error == EACCES) && stickyRefuses(folderStatus, originalOwner))
                                 || ((error == EXDEV || error == EBUSY)
                                     && isMountPoint(folder.descriptor, original->get())));
        discard();
        if (renameFailed && !replacesOriginal)
            return Outcome::notCreated;
        return refused ? Outcome::refused : Outcome::failed;
    }
    name.clear();
    // In a folder others may write, the file renamed can be another's put in
    // place of ours; the name must hold what was written.
    struct stat written{};
    struct stat named{};
    const bool ours = filecalls::run("fstat", [&] { return ::fstat(file.get(), &written); }) == 0
                      && filecalls::run(
                             "fstatat",
                             [&] { return ::fstatat(folder.descriptor, target.c_str(), &named, AT_SYMLINK_NOFOLLOW); })
                             == 0
                      && written.st_dev == named.st_dev && written.st_ino == named.st_ino;
    // The content was synced before the rename: a close that fails now says
    // nothing about it.
    return ours && file.syncFolder(folder.descriptor) ? Outcome::done : Outcome::failed;
}

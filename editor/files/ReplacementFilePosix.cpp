#include "ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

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
    const auto list = readAttributes(
        [descriptor](char* buffer, std::size_t size) { return ::flistxattr(descriptor, buffer, size); });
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
        return ::fgetxattr(descriptor, name.c_str(), buffer, size);
    });
}

// Writing to a file drops its capabilities; its new content gets none either.
bool dropsOnWrite(const std::string& name)
{
    return name == "security.capability";
}

bool copyOwnerAndMode(const FileDescriptor& file, const struct stat& original)
{
    // Owner first: changing it clears the set-id bits. An ordinary user may
    // not give a file away, nor to a group of which they are not a member.
    if (::fchown(file.get(), original.st_uid, original.st_gid) != 0
        && ::fchown(file.get(), static_cast<uid_t>(-1), original.st_gid) != 0) {
        // What was taken over is checked below.
    }
    if (::fchmod(file.get(), original.st_mode & 07777) != 0) {
        // Only a file system without permission bits refuses this.
    }
    struct stat now{};
    return ::fstat(file.get(), &now) == 0 && now.st_uid == original.st_uid && now.st_gid == original.st_gid
           && (now.st_mode & 07777) == (original.st_mode & 07777);
}

// The replacement ends up with exactly the original's attributes: an ACL it
// inherited from its folder goes if the original has none.
bool copyAttributes(const FileDescriptor& original, const FileDescriptor& file)
{
    const auto wanted = attributeNames(original.get());
    const auto present = attributeNames(file.get());
    if (!wanted || !present)
        return false;
    for (const std::string& name : *present) {
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end()
            && ::fremovexattr(file.get(), name.c_str()) != 0)
            return false;
    }
    for (const std::string& name : *wanted) {
        if (dropsOnWrite(name))
            continue;
        const auto value = attributeValue(original.get(), name);
        if (!value)
            return false;
        if (attributeValue(file.get(), name) == value)
            continue;  // a label the system gave the new file already
        if (::fsetxattr(file.get(), name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder)
{
    const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen() && !directory.syncToDisk()) {
        // The rename has happened; a folder that cannot be synced is no reason to fail.
    }
}

}  // namespace

void ReplacementFile::discard()
{
    if (!name.empty())
        ::unlink(std::exchange(name, std::filesystem::path()).c_str());
    file.close();
}

void ReplacementFile::create(const FileDescriptor* original)
{
    struct stat originalStatus{};
    if (original && ::fstat(original->get(), &originalStatus) != 0)
        return;
    // A file with no original gets what open gives any new file (umask,
    // default ACL); a replacement starts private and then takes over the
    // original's owner, bits and attributes. The ACL comes after the bits,
    // which would otherwise change its mask.
    const mode_t mode = original ? S_IRUSR | S_IWUSR : 0666;
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        std::filesystem::path candidate = folder / randomName();
        const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            file = FileDescriptor(descriptor);
            name = std::move(candidate);
            break;
        }
        if (errno != EEXIST)
            return;
    }
    if (isOpen() && original)
        complete = copyOwnerAndMode(file, originalStatus) && copyAttributes(*original, file);
}

bool ReplacementFile::replace(const std::filesystem::path& target)
{
    if (::rename(name.c_str(), target.c_str()) != 0)
        return false;
    name.clear();
    syncFolder(folder);
    return true;
}

#include "ReplacementFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

} // namespace

ReplacementFile::ReplacementFile(std::string folder, const struct stat* original) : folder(std::move(folder))
{
    // A file with no original gets what open gives any new file (umask,
    // default ACL); a replacement starts private and then takes over the
    // original's bits.
    create(original ? S_IRUSR | S_IWUSR : 0666);
    if (isOpen() && original)
        copyOwnerAndMode(*original);
}

ReplacementFile::~ReplacementFile()
{
    if (!name.empty())
        ::unlink(name.c_str());
}

void ReplacementFile::create(mode_t mode)
{
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        std::string candidate = folder + '/' + randomName();
        const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (descriptor >= 0) {
            file = FileDescriptor(descriptor);
            name = std::move(candidate);
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

void ReplacementFile::copyOwnerAndMode(const struct stat& original) const
{
    // Owner first: changing it clears the set-id bits. An ordinary user may
    // not give a file away; the replacement is then ours, as a new file is.
    if (::fchown(file.get(), original.st_uid, original.st_gid) != 0
        && ::fchown(file.get(), static_cast<uid_t>(-1), original.st_gid) != 0) {
        // Keeping no more than our own owner and group is all that is left.
    }
    if (::fchmod(file.get(), original.st_mode & 07777) != 0) {
        // Only a file system without permission bits refuses this.
    }
}

bool ReplacementFile::write(std::string_view bytes)
{
    return file.writeAll(bytes) && file.syncToDisk() && file.close();
}

bool ReplacementFile::replace(const std::string& target)
{
    if (::rename(name.c_str(), target.c_str()) != 0)
        return false;
    name.clear();
    syncFolder();
    return true;
}

void ReplacementFile::syncFolder() const
{
    const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.isOpen() && !directory.syncToDisk()) {
        // The rename has happened; a folder that cannot be synced is no reason to fail.
    }
}

/*
 * Carries out the file operations with Linux system calls, most of them through filecalls so that
 * a test can fail them. Reads and writes loop until all bytes are through, since the system may
 * take or give fewer than asked. Failures come back as false or a file that is not open, with the
 * reason left in errno. An unnamed file goes from unnamedIn through writing to linkAs, which finds
 * it by its descriptor, so it must still be open then.
 */
#include "FileCalls.h"
#include "FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

FileDescriptor::FileDescriptor(Native descriptor)
    : descriptor(descriptor)
{
}

bool FileDescriptor::readUpTo(std::size_t size, char* bytes, std::size_t& done) const
{
    done = 0;
    while (done < size) {
        const ssize_t count = filecalls::run("read", [&] { return ::read(descriptor, bytes + done, size - done); });
        // An interrupted call has read nothing, so done still holds and the same read is made
        // again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        // The end of the file is no error: the caller sees it by done being less than size.
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool FileDescriptor::writeAll(std::span<const std::string_view> pieces) const
{
    // A copy of the pieces, because the loop below moves their starts and lengths forward.
    std::vector<iovec> left;
    left.reserve(pieces.size());
    for (const std::string_view piece : pieces) {
        // With only empty pieces left writev would return 0, which is taken for a failure below.
        if (!piece.empty())
            left.push_back({const_cast<char*>(piece.data()), piece.size()});
    }
    for (std::size_t first = 0; first < left.size();) {
        // The system refuses a call with more than IOV_MAX pieces; the next round takes the rest.
        const auto count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
        const ssize_t written = filecalls::run("writev",
                                               [&] { return ::writev(descriptor, left.data() + first, count); });
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // Past the pieces written in full, into the one written in part.
        for (auto rest = static_cast<std::size_t>(written); rest > 0;) {
            // With pieces of 5 and 3 bytes and 6 written, the first round uses up the first piece
            // and leaves rest at 1; the second moves the other piece on by 1 byte, with 2 left to
            // write.
            iovec& piece = left[first];
            const std::size_t taken = std::min(rest, piece.iov_len);
            piece.iov_base = static_cast<char*>(piece.iov_base) + taken;
            piece.iov_len -= taken;
            rest -= taken;
            if (piece.iov_len == 0)
                ++first;
        }
    }
    return true;
}

// The size stays: until it is overwritten the file reads as it did.
bool FileDescriptor::reserveSpace(std::int64_t size) const
{
    // fallocate rejects a length of 0, and an empty text needs no space. errno is looked at only
    // after the call has failed; a full disk is not among the excused errors.
    return size <= 0
           || filecalls::runRetrying(
                  "fallocate",
                  [&] { return ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)); })
                  == 0
           || errno == EOPNOTSUPP || errno == ENOSYS;
}

bool FileDescriptor::truncateTo(std::int64_t size) const
{
    return filecalls::runRetrying("ftruncate", [&] { return ::ftruncate(descriptor, static_cast<off_t>(size)); }) == 0;
}

bool FileDescriptor::seekTo(std::int64_t offset) const
{
    return ::lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool FileDescriptor::syncToDisk() const
{
    return filecalls::run("fsync", [&] { return ::fsync(descriptor); }) == 0 || errno == EINVAL || errno == ENOTSUP
           || errno == ENOSYS;
}

bool FileDescriptor::syncFolder(int folder) const
{
    const FileDescriptor directory(filecalls::runRetrying(
        "open folder", [&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (directory.isOpen())
        return directory.syncToDisk();
    // Only a folder we may not open for reading goes on to the costlier sync of the whole file
    // system.
    if (errno != EACCES && errno != EPERM)
        return false;
    return filecalls::run("syncfs", [&] { return ::syncfs(descriptor); }) == 0;
}

namespace {

// An unnamed file is linked through /proc/self/fd, which needs no privilege.
bool canLinkUnnamed()
{
    // Looked up on the first call and kept for the life of the process.
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

}  // namespace

FileDescriptor FileDescriptor::unnamedIn(int folder, unsigned mode)
{
    if (!canLinkUnnamed()) {
        // The same error as for a file system without unnamed files, so callers need one fallback
        // only.
        errno = EOPNOTSUPP;
        return {};
    }
    FileDescriptor file(filecalls::runRetrying("open", [&] {
        return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
    }));
    // Older kernels take O_TMPFILE for O_DIRECTORY and say so in one of these.
    if (!file.isOpen() && (errno == EISDIR || errno == EINVAL))
        errno = EOPNOTSUPP;
    return file;
}

bool FileDescriptor::linkAs(int folder, const char* name) const
{
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    // The path in /proc is a symbolic link; without AT_SYMLINK_FOLLOW the link itself would be
    // linked, not the file.
    return filecalls::run("linkat", [&] { return ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW); })
           == 0;
}

bool FileDescriptor::close()
{
    if (descriptor < 0)
        return true;
    // Linux releases the descriptor even when close is interrupted; retrying
    // could close a descriptor another part of the program just opened.
    const int closing = std::exchange(descriptor, notOpen);
    const int result = filecalls::run("close", [&] { return ::close(closing); });
    if (result != 0 && errno != EINTR && fcntl(closing, F_GETFD) >= 0)
        ::close(closing);  // only a test's failed close leaves it open
    return result == 0 || errno == EINTR;
}

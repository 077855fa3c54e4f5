#include "FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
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
        const ssize_t count = ::read(descriptor, bytes + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool FileDescriptor::writeAll(std::span<const std::string_view> pieces) const
{
    std::vector<iovec> left;
    left.reserve(pieces.size());
    for (const std::string_view piece : pieces) {
        if (!piece.empty())
            left.push_back({const_cast<char*>(piece.data()), piece.size()});
    }
    for (std::size_t first = 0; first < left.size();) {
        const auto count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
        const ssize_t written = ::writev(descriptor, left.data() + first, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // Past the pieces written in full, into the one written in part.
        for (auto rest = static_cast<std::size_t>(written); rest > 0;) {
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

bool FileDescriptor::reserveSpace(std::int64_t size) const
{
    return size <= 0 || ::fallocate(descriptor, 0, 0, static_cast<off_t>(size)) == 0 || errno == EOPNOTSUPP
           || errno == ENOSYS;
}

bool FileDescriptor::truncateTo(std::int64_t size) const
{
    return ::ftruncate(descriptor, static_cast<off_t>(size)) == 0;
}

bool FileDescriptor::syncToDisk() const
{
    return ::fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
}

bool FileDescriptor::close()
{
    if (descriptor < 0)
        return true;
    // Linux releases the descriptor even when close is interrupted; retrying
    // could close a descriptor another part of the program just opened.
    const int result = ::close(std::exchange(descriptor, notOpen));
    return result == 0 || errno == EINTR;
}

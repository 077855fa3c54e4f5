/*
 * Wraps the POSIX calls on one owned descriptor, with -1 meaning none. Reads and writes loop over
 * partial transfers and retry when a signal interrupts them; failures come back as false.
 */
#include "FileDescriptor.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

FileDescriptor::FileDescriptor(int descriptor) : descriptor(descriptor) {}

FileDescriptor::~FileDescriptor() { close(); }

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        close();
        // Leaves -1 in other, so its destructor cannot close the descriptor a second time.
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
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
        // End of file counts as success; the caller notices it by done being less than size.
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool FileDescriptor::writeAll(std::string_view bytes) const
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since repeating a write that makes no progress could loop
        // forever.
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool FileDescriptor::syncToDisk() const
{
    // errno is consulted only after fsync fails; the three accepted values mean that syncing is
    // not supported here.
    return ::fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
}

bool FileDescriptor::close()
{
    if (descriptor < 0)
        return true;
    // Linux releases the descriptor even when close is interrupted; retrying
    // could close a descriptor another part of the program just opened.
    const int result = ::close(std::exchange(descriptor, -1));
    return result == 0 || errno == EINTR;
}

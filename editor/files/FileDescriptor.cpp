/*
 * Keeps a file with exactly one owner when it is moved: the source is left at notOpen, so its
 * destructor closes nothing.
 */
#include "FileDescriptor.h"

#include <utility>

// The system's calls are in FileDescriptorPosix.cpp and FileDescriptorWin32.cpp.

FileDescriptor::~FileDescriptor()
{
    close();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : descriptor(std::exchange(other.descriptor, notOpen))
{
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        // The file held until now would otherwise stay open for good.
        close();
        descriptor = std::exchange(other.descriptor, notOpen);
    }
    return *this;
}

bool FileDescriptor::writeAll(std::string_view bytes) const
{
    return writeAll(std::span<const std::string_view>(&bytes, 1));
}

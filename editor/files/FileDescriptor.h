#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Owns one open file of the system (a POSIX descriptor, a Win32 handle) and
// closes it when it goes out of scope. FileDescriptorPosix.cpp and
// FileDescriptorWin32.cpp implement it.
class FileDescriptor {
public:
#ifdef _WIN32
    using Native = void*;  // HANDLE; INVALID_HANDLE_VALUE is taken as not open
    static constexpr Native notOpen = nullptr;
#else
    using Native = int;
    static constexpr Native notOpen = -1;
#endif

    FileDescriptor() = default;
    explicit FileDescriptor(Native descriptor);
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    Native get() const { return descriptor; }
    bool isOpen() const { return descriptor != notOpen; }

    // Reads up to size bytes into bytes, fewer only at the end of the file;
    // done tells how many. False on a read error.
    bool readUpTo(std::size_t size, char* bytes, std::size_t& done) const;
    // False unless every byte was written.
    bool writeAll(std::string_view bytes) const;
    // The pieces one after the other, as few calls as the system allows.
    bool writeAll(std::span<const std::string_view> pieces) const;
    // Disk space for the first size bytes, so that writing them cannot run
    // out of it; a file system that cannot reserve is no failure. Never
    // shortens the file.
    bool reserveSpace(std::int64_t size) const;
    bool truncateTo(std::int64_t size) const;  // the file ends after size bytes
    // False when the system could not bring the written bytes to disk; a file
    // system that cannot sync at all is no failure.
    bool syncToDisk() const;
    // Closes now; false when the system reports that earlier writes failed.
    bool close();

private:
    Native descriptor = notOpen;
};

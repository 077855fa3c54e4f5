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
    // changes the file's size or content.
    bool reserveSpace(std::int64_t size) const;
    bool truncateTo(std::int64_t size) const;  // the file ends after size bytes
    bool seekTo(std::int64_t offset) const;  // the next read or write starts there
    // False when the system could not bring the written bytes to disk; a file
    // system that cannot sync at all is no failure.
    bool syncToDisk() const;
#ifndef _WIN32
    // Brings the names made in folder (open, perhaps as a path only) to disk;
    // this file is on the same file system. A folder we may write and search
    // but not read, a drop box, cannot be synced itself: its file system is.
    bool syncFolder(int folder) const;
    // A new file in folder with no name yet, open for writing, so that a
    // crash before it is complete leaves nothing; not open where the system
    // makes or links none (errno EOPNOTSUPP) or fails (its errno).
    static FileDescriptor unnamedIn(int folder, unsigned mode);
    // Gives an unnamed file its name in folder; false, with errno (EEXIST
    // where the name is taken), if not.
    bool linkAs(int folder, const char* name) const;
#endif
    // Closes now; false when the system reports that earlier writes failed.
    bool close();

private:
    Native descriptor = notOpen;
};

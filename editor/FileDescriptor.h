#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Owns one POSIX file descriptor and closes it when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor);
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor; }
    bool isOpen() const { return descriptor >= 0; }

    // Reads up to size bytes into bytes, fewer only at the end of the file;
    // done tells how many. False on a read error.
    bool readUpTo(std::size_t size, char* bytes, std::size_t& done) const;
    // False unless every byte was written.
    bool writeAll(std::string_view bytes) const;
    // The pieces one after the other, as few calls as the system allows.
    bool writeAll(std::span<const std::string_view> pieces) const;
    // False when the system could not bring the written bytes to disk; a file
    // system that cannot sync at all is no failure.
    bool syncToDisk() const;
    // Closes now; false when the system reports that earlier writes failed.
    bool close();

private:
    int descriptor = -1;
};

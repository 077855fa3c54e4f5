#pragma once

#include "FileDescriptor.h"

#include <string>
#include <string_view>

struct stat;

// A new file in the folder of the file it is to replace. It takes that file's
// place in one rename, and only once it is complete and on disk; until then it
// is removed on every way out, so a failed save leaves the old file whole and
// nothing behind.
class ReplacementFile {
public:
    // original: the file to be replaced, whose owner and permission bits the
    // new one takes over; nullptr when there is none yet.
    ReplacementFile(std::string folder, const struct stat* original);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool isOpen() const { return file.isOpen(); }
    // All bytes, flushed to disk; the file is closed afterwards.
    bool write(std::string_view bytes);
    bool replace(const std::string& target);

private:
    void create(mode_t mode);
    void copyOwnerAndMode(const struct stat& original) const;
    void syncFolder() const;

    std::string folder;
    std::string name;
    FileDescriptor file;
};

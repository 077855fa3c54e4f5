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
    // original: the file to be replaced, open, and its status; the new one
    // takes over its owner, group, permission bits and extended attributes,
    // ACLs among them. nullptr when there is none yet.
    ReplacementFile(std::string folder, const FileDescriptor* original, const struct stat* originalStatus);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool isOpen() const { return file.isOpen(); }
    // False when the new file could not be given all the original had, so
    // that replacing it would change the file for everyone else.
    bool tookOverAll() const { return complete; }
    // All bytes, flushed to disk; the file is closed afterwards.
    bool write(std::span<const std::string_view> pieces);
    bool replace(const std::string& target);
    void discard();

private:
    void create(mode_t mode);
    bool copyOwnerAndMode(const struct stat& original) const;
    bool copyAttributes(const FileDescriptor& original) const;
    void syncFolder() const;

    std::string folder;
    std::string name;
    FileDescriptor file;
    bool complete = true;
};

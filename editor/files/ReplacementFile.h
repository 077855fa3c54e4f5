#pragma once

#include "FileDescriptor.h"

#include <filesystem>
#include <span>
#include <string_view>

// A new file in the folder of the file it is to replace. It takes that file's
// place in one step, and only once it is complete and on disk; until then it
// is removed on every way out, so a failed save leaves the old file whole and
// nothing behind. ReplacementFilePosix.cpp renames it over the old file after
// giving it the old one's owner, group, permission bits and extended
// attributes; ReplacementFileWin32.cpp replaces the old file with ReplaceFileW,
// which keeps its ACL, attributes and streams.
class ReplacementFile {
public:
    // original: the file to be replaced, open; nullptr when there is none yet.
    ReplacementFile(std::filesystem::path folder, const FileDescriptor* original);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool isOpen() const { return file.isOpen(); }
    // False when the new file could not be given all the original had, so
    // that replacing it would change the file for everyone else.
    bool tookOverAll() const { return complete; }
    // All bytes, flushed to disk; the file is closed afterwards.
    bool write(std::span<const std::string_view> pieces);
    // False when target is as it was and this file still to be discarded.
    bool replace(const std::filesystem::path& target);
    void discard();

private:
    void create(const FileDescriptor* original);

    std::filesystem::path folder;
    std::filesystem::path name;  // empty once replaced or discarded
    FileDescriptor file;
    bool replacesOriginal = false;
    bool complete = true;
};

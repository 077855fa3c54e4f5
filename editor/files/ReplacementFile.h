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
    // Refused: replacing cannot be done here by design (the folder takes no
    // new names or renames from this user, the file cannot be given all it
    // has, the name is a mount point), so the old file is to be written in
    // place. Failed: the system failed; the old file is to be left alone.
    // NotCreated: a new file (no original) could not take its name, so it
    // cannot be created there.
    enum class Outcome { done, refused, failed, notCreated };

    struct Folder {
        std::filesystem::path path;
        FileDescriptor::Native descriptor = FileDescriptor::notOpen;  // POSIX: the folder, open; names are its
    };

    // original: the file to be replaced, open; nullptr when there is none yet.
    ReplacementFile(Folder folder, const FileDescriptor* original);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Whether the file was made and given all the original has.
    Outcome created() const { return creation; }
    // All bytes, flushed to disk; the file stays open until replace.
    bool write(std::span<const std::string_view> pieces);
    // Takes the place of target (a name in the folder), on disk when it
    // returns done; else target is as it was and this file discarded. A new
    // file takes only a free name.
    // Failed after the rename as well when the name does not hold this file
    // afterwards or the rename could not be brought to disk.
    Outcome replace(const std::filesystem::path& target);
    void discard();

private:
    void create(const FileDescriptor* original);

    Folder folder;
    std::filesystem::path name;  // empty once replaced or discarded, or while it has none
    FileDescriptor file;
    const FileDescriptor* original;  // open until replace, on POSIX
    unsigned originalOwner = 0;  // POSIX: its user id
    bool replacesOriginal = false;
    Outcome creation = Outcome::failed;
};

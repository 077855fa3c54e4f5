#pragma once

// Between DescriptionFile.cpp, which reads the text and holds what saving has
// in common, and the system's part of loading and saving in
// DescriptionFilePosix.cpp or DescriptionFileWin32.cpp. Not for outside the
// file layer.

#include "FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class EditControl;

namespace descriptionfile {

[[noreturn]] void throwOpenError(const std::filesystem::path& path);
[[noreturn]] void throwCreateError(const std::filesystem::path& path);
[[noreturn]] void throwWriteError();

// A file beside the one written in place that holds its old content until
// the new one is on disk, so that a crash halfway leaves it there.
class OldContentCopy {
public:
    virtual ~OldContentCopy() = default;
    // Writes the copy and brings it to disk; false, leaving nothing, where
    // the folder takes none or the system fails.
    virtual bool make(std::string_view content) = 0;
    virtual void remove() = 0;  // nothing when there is none
};

// For a file with several names, or one that cannot be replaced. The old
// content is read first and kept in memory and, where the folder allows, in
// a copy on disk; every failure puts it back. Space for every byte to be
// written is reserved before the first is overwritten, so a full disk is
// found while the old content is still whole: a file shorter than the text
// needs more, and a sparse one may have holes where the text goes. file is
// open for reading and writing.
// path is the name for messages.
void writeInPlace(FileDescriptor& file, std::int64_t oldSize, const EditControl& control, OldContentCopy& copy,
                  const std::filesystem::path& path);

// The name of the copy of name's old content, attempt counting from 0.
std::string oldContentName(std::string_view name, int attempt);

// Provided by the system's part.

// The regular file at path, open for reading, and its size; throws
// EFOpenError for anything else.
FileDescriptor openForReading(const std::filesystem::path& path, std::uint64_t& size);

// Asks for the whole pages of fresh memory at once before a read fills them;
// only a hint.
void populatePages(char* bytes, std::size_t count);

}  // namespace descriptionfile

#pragma once

// Between DescriptionFile.cpp, which reads the text and holds what saving has
// in common, and the system's part of loading and saving in
// DescriptionFilePosix.cpp or DescriptionFileWin32.cpp. Not for outside the
// file layer.

#include "FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

class EditControl;

namespace descriptionfile {

[[noreturn]] void throwOpenError(const std::filesystem::path& path);
[[noreturn]] void throwCreateError(const std::filesystem::path& path);
[[noreturn]] void throwWriteError();

// For a file with several names, or one that cannot be replaced. Space for
// every byte to be written is reserved before the first is overwritten, so a
// full disk is found while the old content is still whole: a file shorter
// than the text needs more, and a sparse one may have holes where the text
// goes. file is open for writing at its start.
void writeInPlace(FileDescriptor& file, std::int64_t oldSize, const EditControl& control);

// Provided by the system's part.

// The regular file at path, open for reading, and its size; throws
// EFOpenError for anything else.
FileDescriptor openForReading(const std::filesystem::path& path, std::uint64_t& size);

// Asks for the whole pages of fresh memory at once before a read fills them;
// only a hint.
void populatePages(char* bytes, std::size_t count);

}  // namespace descriptionfile

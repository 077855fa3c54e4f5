#include "ReplacementFile.h"

#include <utility>

// The parts of the system's own are in ReplacementFilePosix.cpp and
// ReplacementFileWin32.cpp.

ReplacementFile::ReplacementFile(Folder folder, const FileDescriptor* original)
    : folder(std::move(folder))
    , original(original)
    , replacesOriginal(original != nullptr)
{
    create(original);
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

bool ReplacementFile::write(std::span<const std::string_view> pieces)
{
    return file.writeAll(pieces) && file.syncToDisk();
}

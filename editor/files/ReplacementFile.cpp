#include "ReplacementFile.h"

#include <utility>

// The parts of the system's own are in ReplacementFilePosix.cpp and
// ReplacementFileWin32.cpp.

ReplacementFile::ReplacementFile(std::filesystem::path folder, const FileDescriptor* original)
    : folder(std::move(folder))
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
    return file.writeAll(pieces) && file.syncToDisk() && file.close();
}

/*
 * Carries out the file operations with Win32 calls, most of them through filecalls so that a test
 * can fail them. Reads and writes are cut into pieces a DWORD can count and go on from the file
 * pointer, which seekTo sets. Failures come back as false, with the reason in GetLastError.
 */
#include "FileCalls.h"
#include "FileDescriptor.h"

#include <algorithm>
#include <utility>
#include <windows.h>

namespace {

// ReadFile and WriteFile take at most a DWORD; stay well below it.
constexpr std::size_t largestCall = std::size_t{1} << 30;

}  // namespace

// CreateFileW reports failure with INVALID_HANDLE_VALUE, not null; turning it into notOpen lets
// isOpen and close test for one value.
FileDescriptor::FileDescriptor(Native descriptor)
    : descriptor(descriptor == INVALID_HANDLE_VALUE ? notOpen : descriptor)
{
}

bool FileDescriptor::readUpTo(std::size_t size, char* bytes, std::size_t& done) const
{
    done = 0;
    while (done < size) {
        DWORD count = 0;
        // Without the limit the cast would drop the high bits: 4 GiB would become a request for 0
        // bytes and look like the end of the file. With it, 3 GiB are read in three calls or more.
        if (!filecalls::runWin32("ReadFile", FALSE, [&] {
                return ::ReadFile(descriptor, bytes + done, static_cast<DWORD>(std::min(size - done, largestCall)),
                                  &count, nullptr);
            }))
            return false;
        if (count == 0)
            break;
        done += count;
    }
    return true;
}

// WriteFileGather wants unbuffered, page-aligned pieces: one write a piece.
bool FileDescriptor::writeAll(std::span<const std::string_view> pieces) const
{
    for (std::string_view piece : pieces) {
        while (!piece.empty()) {
            DWORD written = 0;
            // A call that succeeds but writes nothing counts as a failure, as the loop would
            // otherwise never end.
            if (!filecalls::runWin32("WriteFile", FALSE,
                                     [&] {
                                         return ::WriteFile(descriptor, piece.data(),
                                                            static_cast<DWORD>(std::min(piece.size(), largestCall)),
                                                            &written, nullptr);
                                     })
                || written == 0)
                return false;
            piece.remove_prefix(written);
        }
    }
    return true;
}

// The allocation keeps the file's size: until it is overwritten the file
// reads as it did.
bool FileDescriptor::reserveSpace(std::int64_t size) const
{
    // An allocation below the file's size would cut the file there.
    LARGE_INTEGER current{};
    if (!filecalls::runWin32("GetFileSizeEx", FALSE, [&] { return ::GetFileSizeEx(descriptor, &current); }))
        return false;
    if (size <= current.QuadPart)
        return true;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = size;
    if (filecalls::runWin32("SetFileInformationByHandle allocation", FALSE, [&] {
            return ::SetFileInformationByHandle(descriptor, FileAllocationInfo, &allocation, sizeof allocation);
        }))
        return true;
    // These errors say that the file system does not know the request, so the save may go on
    // without a reservation. Others, such as a full disk, give false.
    const DWORD error = ::GetLastError();
    return error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED
           || error == ERROR_CALL_NOT_IMPLEMENTED;
}

bool FileDescriptor::truncateTo(std::int64_t size) const
{
    // Sets the end by number and leaves the file pointer alone, whereas SetEndOfFile would cut at
    // the pointer.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return filecalls::runWin32(
               "SetFileInformationByHandle end", FALSE,
               [&] { return ::SetFileInformationByHandle(descriptor, FileEndOfFileInfo, &end, sizeof end); })
           != 0;
}

bool FileDescriptor::seekTo(std::int64_t offset) const
{
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    return ::SetFilePointerEx(descriptor, distance, nullptr, FILE_BEGIN) != 0;
}

bool FileDescriptor::syncToDisk() const
{
    // A device or file system that knows no flushing answers with this error, which is let pass.
    return filecalls::runWin32("FlushFileBuffers", FALSE, [&] { return ::FlushFileBuffers(descriptor); })
           || ::GetLastError() == ERROR_INVALID_FUNCTION;
}

bool FileDescriptor::close()
{
    if (descriptor == notOpen)
        return true;
    // Emptied before the call, so that the destructor cannot close the same handle again, even
    // when this close fails.
    const HANDLE closing = std::exchange(descriptor, notOpen);
    if (filecalls::runWin32("CloseHandle", FALSE, [&] { return ::CloseHandle(closing); }))
        return true;
    DWORD flags = 0;
    if (::GetHandleInformation(closing, &flags))
        ::CloseHandle(closing);  // only a test's failed close leaves it open
    return false;
}

#include "DescriptionFile.h"

#include "EditControl.h"
#include "Exceptions.h"
#include "FileDescriptor.h"
#include "ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr std::string_view cannotOpen = "Kann Datei %s nicht öffnen";
constexpr std::string_view cannotCreate = "Kann Datei %s nicht erstellen";
constexpr std::string_view writeFailed = "Stream-Write-Fehler ";
constexpr std::string_view overCapacity = "Text überschreitet Memo-Kapazität";

// Opening a path follows no more links than this in a row (ELOOP).
constexpr int maximumLinkHops = 40;

[[noreturn]] void throwOpenError(const std::string& path)
{
    throw EFOpenError(substitute(cannotOpen, path));
}

[[noreturn]] void throwCreateError(const std::string& path)
{
    throw EFCreateError(substitute(cannotCreate, path));
}

[[noreturn]] void throwWriteError()
{
    throw EWriteError(std::string(writeFailed));
}

[[noreturn]] void throwOverCapacity()
{
    throw EInvalidOperation(std::string(overCapacity));
}

class RedrawPause {
public:
    explicit RedrawPause(EditControl& control) : control(control) { control.setRedraw(false); }
    ~RedrawPause() { control.setRedraw(true); }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

private:
    EditControl& control;
};

// O_NONBLOCK keeps a FIFO from holding open until a writer comes; only
// regular files get past the check, and for them the flag changes nothing.
FileDescriptor openForReading(const std::string& path, struct stat& info)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throwOpenError(path);
    return file;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's protected links: in a sticky folder that everyone may write,
// only a link of our own or of the folder's owner is followed, so that nobody
// can plant a link there that leads our save into another file.
bool mayFollow(const struct stat& link, const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return false;
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == info.st_uid;
}

// Saving replaces what a symbolic link points to and keeps the link itself.
// Links are followed as opening the path would follow them.
std::string followLinks(std::string path, const std::string& shownPath)
{
    for (int hop = 0;; ++hop) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return path;
        const std::string folder = folderOf(path);
        if (hop == maximumLinkHops || !mayFollow(link, folder))
            throwCreateError(shownPath);
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            throwCreateError(shownPath);
        path = target.is_absolute() ? target.string() : folder + '/' + target.string();
    }
}

// The file that is there now, opened for writing; not open when there is none.
// Opening it first means a file we may not write is refused, not replaced. A
// link put in the target's place since the links were followed is refused.
FileDescriptor openExisting(const std::string& target, struct stat& info, const std::string& path)
{
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.isOpen()) {
        if (errno == ENOENT)
            return file;
        throwCreateError(path);
    }
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throwCreateError(path);
    return file;
}

// For a file with several names, or in a folder where nothing new may be
// made. Space for every byte to be written is reserved before the first is
// overwritten, so a full disk is found while the old content is still whole:
// a file shorter than the text needs more, and a sparse one may have holes
// where the text goes.
void writeInPlace(FileDescriptor& file, off_t oldSize, std::string_view text)
{
    const auto newSize = static_cast<off_t>(text.size());
    if (newSize > 0 && ::fallocate(file.get(), 0, 0, newSize) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS) {
        if (::ftruncate(file.get(), oldSize) != 0) {
            // Nothing more to do: the write error below says it all.
        }
        throwWriteError();
    }
    if (!file.writeAll(text) || ::ftruncate(file.get(), newSize) != 0 || !file.syncToDisk()
        || !file.close())
        throwWriteError();
}

// Every lone CR and lone LF grows by one byte. Each byte counts one if it is
// a break and minus two if it is the LF of a pair; summing fixed blocks of
// small numbers lets the compiler vectorise the loop.
std::size_t countLoneBreaks(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto weight = [](const unsigned char* at) {
        const bool lineFeed = at[0] == '\n';
        return (at[0] == '\r') + lineFeed - 2 * (lineFeed & (at[-1] == '\r'));
    };
    std::ptrdiff_t lone = data[0] == '\r' || data[0] == '\n';
    constexpr std::size_t block = 64;  // a block sums to -1 ... 64
    std::size_t i = 1;
    for (; i + block <= bytes.size(); i += block) {
        const unsigned char* start = data + i;
        signed char sum = 0;
        for (std::size_t j = 0; j < block; ++j)
            sum = static_cast<signed char>(sum + weight(start + j));
        lone += sum;
    }
    for (; i < bytes.size(); ++i)
        lone += weight(data + i);
    return static_cast<std::size_t>(lone);
}

// One past the last occurrence of byte before end; 0 when there is none.
std::size_t endOfLast(const char* data, char byte, std::size_t end)
{
    const void* found = ::memrchr(data, byte, end);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1 : 0;
}

} // namespace

void LoadFromFile(EditControl& control, const std::string& path)
{
    struct stat info {};
    const FileDescriptor file = openForReading(path, info);
    const RedrawPause pause(control);
    std::string text;
    try {
        if (!file.readUpTo(static_cast<std::size_t>(info.st_size), text))
            throwOpenError(path);
        normalizeLineBreaksInPlace(text);
    } catch (const std::bad_alloc&) {
        throwOverCapacity();
    } catch (const std::length_error&) {
        throwOverCapacity();
    }
    if (static_cast<std::size_t>(control.textLength()) == text.size() && control.text() == text)
        return;
    if (!control.setText(text))
        throwOverCapacity();
}

void SaveToFile(const EditControl& control, const std::string& path)
{
    const std::string target = followLinks(path, path);
    if (target.empty() || target.back() == '/')
        throwCreateError(path);
    struct stat info {};
    FileDescriptor existing = openExisting(target, info, path);
    const std::string text = control.text();

    // Other names of the file must see the new content, so it stays the same file.
    if (existing.isOpen() && info.st_nlink > 1)
        return writeInPlace(existing, info.st_size, text);
    ReplacementFile replacement(folderOf(target), existing.isOpen() ? &existing : nullptr, &info);
    if (!replacement.isOpen() && !existing.isOpen())
        throwCreateError(path);
    // A new file that cannot have the old one's owner, group or attributes
    // would change them for everyone: then the file stays the same one.
    if (!replacement.isOpen() || !replacement.tookOverAll()) {
        replacement.discard();
        return writeInPlace(existing, info.st_size, text);
    }
    if (!replacement.write(text))
        throwWriteError();
    if (replacement.replace(target))
        return;
    // A sticky folder refuses to replace another user's file that we may still write.
    if (!existing.isOpen())
        throwCreateError(path);
    writeInPlace(existing, info.st_size, text);
}

std::string normalizeLineBreaks(std::string_view bytes)
{
    std::string result(bytes);
    normalizeLineBreaksInPlace(result);
    return result;
}

void normalizeLineBreaksInPlace(std::string& bytes)
{
    const std::size_t size = bytes.size();
    const std::size_t lone = countLoneBreaks(bytes);
    if (lone == 0)
        return;

    // Spread from the back, a run of ordinary bytes at a time; everything
    // before the first lone break stays where it is.
    bytes.resize(size + lone);
    char* data = bytes.data();
    std::size_t source = size;
    std::size_t target = size + lone;
    // Each search is repeated only once its find is used, so the whole
    // spreading reads every byte about once.
    std::size_t carriageReturnEnd = endOfLast(data, '\r', source);
    std::size_t lineFeedEnd = endOfLast(data, '\n', source);
    while (target > source) {
        const std::size_t lineBreak = std::max(carriageReturnEnd, lineFeedEnd) - 1;
        // Read before writing: the last CR LF written may land on these bytes.
        const bool lineFeed = data[lineBreak] == '\n';
        const bool pair = lineFeed && lineBreak > 0 && data[lineBreak - 1] == '\r';
        const std::size_t run = source - lineBreak - 1;
        target -= run;
        std::memmove(data + target, data + lineBreak + 1, run);
        target -= 2;
        std::memcpy(data + target, "\r\n", 2);
        source = pair ? lineBreak - 1 : lineBreak;
        if (lineFeed)
            lineFeedEnd = endOfLast(data, '\n', source);
        if (!lineFeed || pair)
            carriageReturnEnd = endOfLast(data, '\r', source);
    }
}

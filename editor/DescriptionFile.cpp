#include "DescriptionFile.h"

#include "EditControl.h"
#include "Exceptions.h"
#include "FileDescriptor.h"
#include "LineBreaks.h"
#include "ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <sys/mman.h>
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
    explicit RedrawPause(EditControl& control)
        : control(control)
    {
        control.setRedraw(false);
    }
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
    struct stat info{};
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
        struct stat link{};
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
void writeInPlace(FileDescriptor& file, off_t oldSize, const EditControl& control)
{
    const EditControl::Offset newSize = control.textLength();
    if (!file.reserveSpace(newSize)) {
        if (!file.truncateTo(oldSize)) {
            // Nothing more to do: the write error below says it all.
        }
        throwWriteError();
    }
    if (!file.writeAll(control.textPieces()) || !file.truncateTo(newSize) || !file.syncToDisk() || !file.close())
        throwWriteError();
}

}  // namespace

namespace {

// Fresh memory is faulted in a page at a time on its first write, which
// costs about as much as reading the file; asking for a block's whole pages
// at once costs a fraction of that. Only a hint: on failure the writes fault
// them in as usual.
void populatePages(char* bytes, std::size_t count)
{
    constexpr std::uintptr_t page = 4096;
    const auto first = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(bytes) + count) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

struct FileText {
    GrowingText text;
    bool cutAtNul = false;  // then the file's content cannot equal any text
};

// The file's bytes up to its first NUL, each lone CR and LF turned into CR
// LF, read a block at a time into the blocks of a text and wrapped while they
// are in the cache: a file whose text ends early costs no more than that
// text, and a text over capacity is refused as soon as it gets there.
//
// A block is read straight into its place, and its line breaks are visited
// in one pass up to the first lone one; only from there is it spread in
// place. After a block with lone breaks the file likely has no other kind,
// so the next block is read aside and copied in spread, in one pass as well.
FileText readText(const FileDescriptor& file, std::size_t size, const EditControl& control, const std::string& path)
{
    constexpr auto blockBytes = static_cast<std::size_t>(EditControl::defaultBlockBytes);
    FileText result{GrowingText(control.wrapWidth())};
    GrowingText& text = result.text;
    std::unique_ptr<char[]> aside;
    bool readAside = false;
    std::size_t left = size;
    // A block's last CR goes to the next block, where its LF would be.
    bool carriageReturnHeld = false;
    for (bool done = false; !done;) {
        const std::size_t held = carriageReturnHeld ? 1 : 0;
        const std::size_t wanted = std::min(left, blockBytes);
        const EditControl::Offset base = text.size();
        EditControl::Offset wrapBase = base;  // where the offsets given to wrapAt count from
        const auto wrapAt = [&text, &wrapBase](std::size_t carriageReturn) {
            text.wrapLineBreak(wrapBase + static_cast<EditControl::Offset>(carriageReturn));
        };
        if (readAside && !aside)
            aside = std::make_unique_for_overwrite<char[]>(blockBytes + 1);
        // Room for a few lone line breaks, so that spreading seldom needs a new place for the block.
        char* block = aside.get();
        if (!readAside) {
            block = text.appendBlock(static_cast<EditControl::Offset>(held + wanted + wanted / 16));
            populatePages(block, held + wanted);
        }
        if (carriageReturnHeld)
            block[0] = '\r';
        std::size_t got = 0;
        if (wanted > 0 && !file.readUpTo(wanted, block + held, got))
            throwOpenError(path);
        left -= got;
        done = got < wanted || left == 0;
        std::size_t length = held + got;
        if (const void* nul = std::memchr(block, '\0', length)) {
            length = static_cast<std::size_t>(static_cast<const char*>(nul) - block);
            done = true;
            result.cutAtNul = true;
        }
        carriageReturnHeld = !done && length > 0 && block[length - 1] == '\r';
        length -= carriageReturnHeld ? 1 : 0;

        if (readAside) {
            // Room for a few lone breaks; only a block with more of them is counted.
            const std::size_t room = length + length / 16;
            SpreadCopy copied{0, 0};
            if (length > 0) {
                char* spread = text.appendBlock(static_cast<EditControl::Offset>(room));
                populatePages(spread, room);
                copied = copySpreadingLineBreaks(block, length, spread, room, wrapAt);
                if (copied.read < length) {
                    const std::size_t rest = length - copied.read;
                    const std::size_t needed = copied.written + rest + countLoneLineBreaks({block + copied.read, rest});
                    spread = text.resizeLastBlock(static_cast<EditControl::Offset>(needed));
                    wrapBase = base + static_cast<EditControl::Offset>(copied.written);
                    copySpreadingLineBreaks(block + copied.read, rest, spread + copied.written, needed - copied.written,
                                            wrapAt);
                    copied = {length, needed};
                }
                text.resizeLastBlock(static_cast<EditControl::Offset>(copied.written));
            }
            text.wrappedTo(text.size());
            readAside = copied.written > length;
        } else {
            const std::size_t lone = visitPairsUpToLoneBreak(block, length, wrapAt);
            const std::size_t added = countLoneLineBreaks({block + lone, length - lone});
            block = text.resizeLastBlock(static_cast<EditControl::Offset>(length + added));
            if (added > 0)
                spreadLineBreaks(block + lone, length - lone, added);
            text.wrappedTo(base + static_cast<EditControl::Offset>(lone));
            text.wrapNewBytes();
            readAside = added > 0;
        }
        if (text.size() > control.capacity())
            throwOverCapacity();
    }
    text.finish();
    return result;
}

}  // namespace

void loadFromFile(EditControl& control, const std::string& path)
{
    struct stat info{};
    const FileDescriptor file = openForReading(path, info);
    const RedrawPause pause(control);
    std::optional<FileText> read;
    try {
        read.emplace(readText(file, static_cast<std::size_t>(info.st_size), control, path));
    } catch (const std::bad_alloc&) {
        throwOverCapacity();
    }
    if (!read->cutAtNul && control.textEquals(read->text.storage()))
        return;
    if (!control.setText(std::move(read->text)))
        throwOverCapacity();
}

void saveToFile(const EditControl& control, const std::string& path)
{
    const std::string target = followLinks(path, path);
    if (target.empty() || target.back() == '/')
        throwCreateError(path);
    struct stat info{};
    FileDescriptor existing = openExisting(target, info, path);

    // Other names of the file must see the new content, so it stays the same file.
    if (existing.isOpen() && info.st_nlink > 1)
        return writeInPlace(existing, info.st_size, control);
    ReplacementFile replacement(folderOf(target), existing.isOpen() ? &existing : nullptr, &info);
    if (!replacement.isOpen() && !existing.isOpen())
        throwCreateError(path);
    // A new file that cannot have the old one's owner, group or attributes
    // would change them for everyone: then the file stays the same one.
    if (!replacement.isOpen() || !replacement.tookOverAll()) {
        replacement.discard();
        return writeInPlace(existing, info.st_size, control);
    }
    if (!replacement.write(control.textPieces()))
        throwWriteError();
    if (replacement.replace(target))
        return;
    // A sticky folder refuses to replace another user's file that we may still write.
    if (!existing.isOpen())
        throwCreateError(path);
    writeInPlace(existing, info.st_size, control);
}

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
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) & ~(page - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(bytes) + count) & ~(page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

struct FileText {
    GrowingText text;
    bool cutAtNul = false;  // then the file's content cannot equal any text
};

// Wraps the CR of each CR LF at offset base + its offset in a block.
auto wrapFrom(GrowingText& text, EditControl::Offset base)
{
    return [&text, base](std::size_t carriageReturn) {
        text.wrapLineBreak(base + static_cast<EditControl::Offset>(carriageReturn));
    };
}

// The last block of text, at base, holds its first done bytes spread and
// wrapped, and up to length bytes still as read, the first of them a lone
// break: spreads those in place and wraps them. Gives the block's new length.
std::size_t spreadRestInPlace(GrowingText& text, EditControl::Offset base, const char* block, std::size_t done,
                              std::size_t length)
{
    const std::size_t added = countLoneLineBreaks({block + done, length - done});
    char* spread = text.resizeLastBlock(static_cast<EditControl::Offset>(length + added));
    if (added > 0)
        spreadLineBreaks(spread + done, length - done, added);
    text.wrappedTo(base + static_cast<EditControl::Offset>(done));
    text.wrapNewBytes();
    return length + added;
}

// The last block of text, at base, holds length bytes read into its start:
// wraps its pairs up to the first lone break, then spreads and wraps the
// rest. Gives the block's new length.
std::size_t visitAndSpreadInPlace(GrowingText& text, EditControl::Offset base, const char* block, std::size_t length)
{
    const std::size_t lone = visitPairsUpToLoneBreak(block, length, wrapFrom(text, base));
    return spreadRestInPlace(text, base, block, lone, length);
}

// The last block of text, place at base, holds length bytes read into its
// end, at bytes: spreads them forwards to its start, wrapping as it goes.
// Writing never overtakes reading, as each lone break takes one of the bytes
// between place and bytes. Gives the block's new length.
std::size_t spreadIntoPlace(GrowingText& text, EditControl::Offset base, char* place, const char* bytes,
                            std::size_t length)
{
    const auto room = static_cast<std::size_t>(bytes + length - place);
    const SpreadCopy copied = copySpreadingLineBreaks(bytes, length, place, room, wrapFrom(text, base));
    if (copied.read < length) {
        // More lone breaks than room: the rest now follows what was written, as in a block read into its start.
        return spreadRestInPlace(text, base, place, copied.written, copied.written + (length - copied.read));
    }
    text.resizeLastBlock(static_cast<EditControl::Offset>(copied.written));
    text.wrappedTo(text.size());
    return copied.written;
}

// The file's bytes up to its first NUL, each lone CR and LF turned into CR
// LF, read a block at a time into the blocks of a text and wrapped while they
// are in the cache: a file whose text ends early costs no more than that
// text, and a text over capacity is refused as soon as it gets there.
//
// A block is read into its place, and its line breaks are visited in one pass
// up to the first lone one; only from there is it spread in place. After a
// block with lone breaks the file likely has no other kind, so the next block
// is read into the end of its place and spread forwards from there to the
// front, in one pass as well.
FileText readText(const FileDescriptor& file, std::size_t size, const EditControl& control, const std::string& path)
{
    constexpr auto blockBytes = static_cast<std::size_t>(EditControl::defaultBlockBytes);
    FileText result{GrowingText(control.wrapWidth())};
    GrowingText& text = result.text;
    bool spreadForwards = false;
    std::size_t left = size;
    // A block's last CR goes to the next block, where its LF would be.
    bool carriageReturnHeld = false;
    for (bool done = false; !done;) {
        const std::size_t held = carriageReturnHeld ? 1 : 0;
        const std::size_t wanted = std::min(left, blockBytes);
        const EditControl::Offset base = text.size();
        // Room for a few lone line breaks; a block with more of them needs a larger place.
        const std::size_t room = held + wanted + wanted / 16;
        char* const place = text.appendBlock(static_cast<EditControl::Offset>(room));
        populatePages(place, spreadForwards ? room : held + wanted);
        char* const block = spreadForwards ? place + room - held - wanted : place;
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

        if (spreadForwards)
            spreadForwards = spreadIntoPlace(text, base, place, block, length) > length;
        else
            spreadForwards = visitAndSpreadInPlace(text, base, place, length) > length;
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

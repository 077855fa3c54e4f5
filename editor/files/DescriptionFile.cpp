#include "DescriptionFile.h"
#include "DescriptionFilePlatform.h"

#include "EditControl.h"
#include "Exceptions.h"
#include "FileCalls.h"
#include "FileDescriptor.h"
#include "LineBreaks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>

using namespace descriptionfile;

namespace {

constexpr std::string_view cannotOpen = "Kann Datei %s nicht öffnen";
constexpr std::string_view cannotCreate = "Kann Datei %s nicht erstellen";
constexpr std::string_view writeFailed = "Stream-Write-Fehler ";
constexpr std::string_view overCapacity = "Text überschreitet Memo-Kapazität";

std::string shown(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

}  // namespace

namespace descriptionfile {

void throwOpenError(const std::filesystem::path& path)
{
    throw EFOpenError(substitute(cannotOpen, shown(path)));
}

void throwCreateError(const std::filesystem::path& path)
{
    throw EFCreateError(substitute(cannotCreate, shown(path)));
}

void throwWriteError()
{
    throw EWriteError(std::string(writeFailed));
}

std::string oldContentName(std::string_view name, int attempt)
{
    std::string copy = std::string(name) + ".kladdo-alt";
    return attempt == 0 ? copy : copy + "-" + std::to_string(attempt + 1);
}

void writeInPlace(FileDescriptor& file, std::int64_t oldSize, const EditControl& control, OldContentCopy& copy,
                  const std::filesystem::path& path)
{
    const filecalls::Step step("in place");
    // A file is not overwritten without its old content at hand: not one we
    // may write but not read (the read fails), nor one larger than any text,
    // which could not be kept in memory.
    if (oldSize > EditControl::defaultCapacity)
        throwCreateError(path);
    std::string old;
    try {
        old.resize(static_cast<std::size_t>(oldSize));
    } catch (const std::bad_alloc&) {
        throwCreateError(path);
    }
    std::size_t got = 0;
    if (!file.readUpTo(old.size(), old.data(), got))
        throwCreateError(path);
    old.resize(got);
    {
        // Where no copy can be made, the old content is kept in memory only.
        const filecalls::Step copying("copy");
        copy.make(old);
    }
    const EditControl::Offset newSize = control.textLength();
    // The file reads as before until the first write, so nothing to put back.
    if (!file.reserveSpace(newSize)) {
        copy.remove();
        throwWriteError();
    }
    if (!file.seekTo(0) || !file.writeAll(control.textPieces()) || !file.truncateTo(newSize) || !file.syncToDisk()) {
        const filecalls::Step restoring("restore");
        if (file.seekTo(0) && file.writeAll(old) && file.truncateTo(static_cast<std::int64_t>(old.size()))
            && file.syncToDisk())
            copy.remove();
        // else the copy holds what the file held
        throwWriteError();
    }
    // The new content is on disk: a close that fails after the sync says
    // nothing about it.
    file.close();
    copy.remove();
}

}  // namespace descriptionfile

namespace {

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
FileText readText(const FileDescriptor& file, std::size_t size, const EditControl& control,
                  const std::filesystem::path& path)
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
        text.noteTabs(base, std::memchr(block, '\t', length) != nullptr);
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

void loadFromFile(EditControl& control, const std::filesystem::path& path)
{
    std::uint64_t size = 0;
    const FileDescriptor file = openForReading(path, size);
    const RedrawPause pause(control);
    std::optional<FileText> read;
    try {
        read.emplace(readText(file, static_cast<std::size_t>(size), control, path));
    } catch (const std::bad_alloc&) {
        throwOverCapacity();
    }
    if (!read->cutAtNul && control.textEquals(read->text.storage()))
        return;
    if (!control.setText(std::move(read->text)))
        throwOverCapacity();
}

#include "WrappedText.h"

#include "WrapRule.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Offset = WrappedText::Offset;

// [from, to) of bytes in one piece: in place where it is, else copied to scratch.
std::string_view windowIn(const WrappedText::Bytes& bytes, Offset from, Offset to, std::string& scratch)
{
    const auto length = static_cast<std::size_t>(to - from);
    if (const char* inPlace = bytes.inOnePiece(from, to))
        return {inPlace, length};
    scratch.resize(length);
    bytes.copyTo(from, to, scratch.data());
    return scratch;
}

}  // namespace

// The text as it will be after an edit, read before the edit is made, so that
// nothing has changed yet if rewrapping runs out of memory.
class WrappedText::Edited {
public:
    Edited(const WrappedText& text, Offset position, Offset removeLength, std::string_view insert)
        : text(text)
        , position(position)
        , insertEnd(position + static_cast<Offset>(insert.size()))
        , delta(static_cast<Offset>(insert.size()) - removeLength)
        , insert(insert)
    {
    }

    Offset size() const { return text.length() + delta; }

    char at(Offset offset) const
    {
        if (offset < position)
            return text.at(offset);
        if (offset < insertEnd)
            return insert[static_cast<std::size_t>(offset - position)];
        return text.at(offset - delta);
    }

    std::string_view window(Offset from, Offset to) const
    {
        if (to <= position)
            return text.window(from, to);
        if (from >= insertEnd)
            return text.window(from - delta, to - delta);
        if (from >= position && to <= insertEnd)
            return insert.substr(static_cast<std::size_t>(from - position), static_cast<std::size_t>(to - from));
        text.windowAcrossGap.resize(static_cast<std::size_t>(to - from));
        for (Offset offset = from; offset < to; ++offset)
            text.windowAcrossGap[static_cast<std::size_t>(offset - from)] = at(offset);
        return text.windowAcrossGap;
    }

private:
    const WrappedText& text;
    Offset position;
    Offset insertEnd;
    Offset delta;
    std::string_view insert;
};

WrappedText::WrappedText(int width, Offset blockBytes)
    : wrapWidth(width)
    , blockBytes(blockBytes)
    , bytes(blockBytes)
    , rows(width, blockBytes)
{
}

std::string WrappedText::copy(Offset from, Offset to) const
{
    std::string out(static_cast<std::size_t>(to - from), '\0');
    bytes.copyTo(from, to, out.data());
    return out;
}

std::string_view WrappedText::view(Offset from, Offset to) const
{
    return {bytes.contiguous(from, to), static_cast<std::size_t>(to - from)};
}

// Unlike view(), this leaves the storage as it is.
std::string_view WrappedText::window(Offset from, Offset to) const
{
    return windowIn(bytes, from, to, windowAcrossGap);
}

namespace {

// Calls visit(offset) for the CR of every CR LF that ends in [from, to) of
// bytes, in order, looking at a vector of bytes at a time where the machine
// has them. afterCarriageReturn: whether the byte before from is a CR; on
// return, whether the byte before to is.
template <typename Visit>
void forEachLineBreak(const WrappedText::Bytes& bytes, Offset from, Offset to, bool& afterCarriageReturn, Visit visit)
{
    Offset base = from;
    bytes.forEachPiece(from, to, [&](const char* first, const char* last) {
        const auto length = static_cast<std::size_t>(last - first);
        std::size_t i = 0;
#if defined(__SSE2__)
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        for (; i + 16 <= length; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
            const auto lineFeeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
            if (lineFeeds == 0) {
                afterCarriageReturn = first[i + 15] == '\r';
                continue;
            }
            const auto carriageReturns = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturn)));
            for (unsigned pairs = lineFeeds & ((carriageReturns << 1) | unsigned{afterCarriageReturn}); pairs != 0;
                 pairs &= pairs - 1)
                visit(base + static_cast<Offset>(i) + __builtin_ctz(pairs) - 1);
            afterCarriageReturn = (carriageReturns >> 15) != 0;
        }
#endif
        for (; i < length; ++i) {
            if (first[i] == '\n' && afterCarriageReturn)
                visit(base + static_cast<Offset>(i) - 1);
            afterCarriageReturn = first[i] == '\r';
        }
        base += static_cast<Offset>(length);
    });
}

}  // namespace

GrowingText::GrowingText(int width, Offset blockBytes)
    : width(width)
    , bytes(blockBytes)
    , rows(width, blockBytes)
{
}

std::string_view GrowingText::Source::window(Offset from, Offset to) const
{
    return windowIn(text.bytes, from, to, text.windowAcrossBlocks);
}

// A row whose line ends within the width ends there, whatever it holds, so
// only lines longer than the width ask the wrap rule about their rows. That
// needs no byte past the line's CR LF.
void GrowingText::wrapNewBytes()
{
    bool tabs = false;
    bytes.forEachPiece(wrapped, bytes.size(), [&tabs](const char* first, const char* last) {
        tabs = tabs || std::memchr(first, '\t', static_cast<std::size_t>(last - first)) != nullptr;
    });
    noteTabs(wrapped, tabs);
    forEachLineBreak(bytes, wrapped, bytes.size(), afterCarriageReturn,
                     [this](Offset carriageReturn) { wrapLineBreak(carriageReturn); });
    wrapped = bytes.size();
}

void GrowingText::appendPendingRows()
{
    rows.append(pendingRows.data(), static_cast<Offset>(pendingCount));
    pendingCount = 0;
}

// A line that wraps, or may as it holds a tab. Its bytes are nearly always
// in one block, and hold no CR LF: its rows are found there, without the
// wrap rule's window and checks for line breaks, and only a line of a block
// with tabs is looked at for them.
void GrowingText::wrapLongLine(Offset carriageReturn)
{
    assert(carriageReturn + 1 < bytes.size());
    const Offset lineEnd = carriageReturn + 2;
    const char* line = bytes.inOnePiece(rowStart, carriageReturn);
    if (line == nullptr) {
        appendPendingRows();
        while (rowStart != lineEnd) {
            const wraprule::RowEnd end = wraprule::endOfRow(Source{*this}, rowStart, width);
            rows.append(end.next, end.cut);
            rowStart = end.next;
        }
        return;
    }
    const auto size = static_cast<std::size_t>(carriageReturn - rowStart);
    const bool tabs = rowStart < tabFreeFrom && std::memchr(line, '\t', size) != nullptr;
    const Offset lineStart = rowStart;
    for (std::size_t row = 0; row != size + 2;) {
        const wraprule::RowEnd end = wraprule::endOfRowInLine(line + row, size - row, width, tabs);
        row += static_cast<std::size_t>(end.next);
        if (end.cut) {
            appendPendingRows();
            rows.append(lineStart + static_cast<Offset>(row), true);
        } else {
            appendRow(lineStart + static_cast<Offset>(row));
        }
    }
    rowStart = lineEnd;
}

void GrowingText::wrappedTo(Offset end)
{
    assert(end >= wrapped && end <= bytes.size() && rowStart <= end);
    wrapped = end;
    afterCarriageReturn = false;
}

void GrowingText::finish()
{
    wrapNewBytes();
    appendPendingRows();
    const Source source{*this};
    for (wraprule::RowEnd end{rowStart}; (end = wraprule::endOfRow(source, end.next, width)).next >= 0;)
        rows.append(end.next, end.cut);
    rows.finishAppending();
}

void WrappedText::take(GrowingText&& text)
{
    bytes.swap(text.bytes);
    rows.swap(text.rows);
    // The old text goes now, so that its memory can be given back right away.
    text.bytes.clear();
    RowStarts(wrapWidth, blockBytes).swap(text.rows);
}

void WrappedText::assign(std::string_view text)
{
    GrowingText copied(wrapWidth, blockBytes);
    for (std::size_t done = 0; done < text.size();) {
        const std::size_t count = std::min(text.size() - done, static_cast<std::size_t>(blockBytes));
        std::copy_n(text.data() + done, count, copied.appendBlock(static_cast<Offset>(count)));
        done += count;
        copied.wrapNewBytes();
    }
    copied.finish();
    take(std::move(copied));
}

namespace {

// The CR of the first CR LF in bytes at or after from, or npos. Lines are
// short, so this looks at a vector of bytes at a time without a call.
std::size_t findLineBreak(std::string_view bytes, std::size_t from)
{
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t at = from + 1;  // where an LF may be
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; at + 16 <= size; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        for (auto lineFeeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed))); lineFeeds != 0;
             lineFeeds &= lineFeeds - 1) {
            const std::size_t found = at + static_cast<std::size_t>(__builtin_ctz(lineFeeds));
            if (data[found - 1] == '\r')
                return found - 1;
        }
    }
#endif
    for (; at < size; ++at) {
        if (data[at] == '\n' && data[at - 1] == '\r')
            return at - 1;
    }
    return std::string_view::npos;
}

void appendRun(RunList& runs, RowStarts::Run run, bool afterCut)
{
    if (afterCut)
        runs.addCutsToLast(1 + run.cuts);
    else
        runs.push_back(run);
}

}  // namespace

// A row looks at up to width + 2 bytes from its start (for an LF after a CR
// just past its width) however early it breaks after a blank, and a row whose
// hanging blanks end at a lone CR looks at the byte after that CR. Gives the
// first row before the row given that looks at offset, else that row.
WrappedText::Offset WrappedText::firstRowLookingAt(Offset offset, Offset row) const
{
    if (row > 0 && rows.at(row) == offset - 1)
        --row;
    const Offset reach = offset - wrapWidth - 1;
    if (reach >= rows.at(row))
        return row;
    const Offset reaching = rows.rowOf(std::max<Offset>(0, reach));
    return rows.at(reaching) < reach ? reaching + 1 : reaching;
}

// Rewraps from the row before the edited one (removing a word's first letters
// may let it move up), or from an earlier row whose end depends on the edited
// bytes, until a new row start meets an old one shifted by the
// edit: from there on the rows are what they were.
//
// A row past the edit that falls inside an old run of cuts through one word
// lies in that word, shifted: cutting goes on to where that old run ended,
// so all those rows are taken in one step. This keeps an edit inside a huge
// word from rewrapping the word's every row when its cuts stay where they
// were while the old, shifted rows never meet them.
void WrappedText::replace(Offset position, Offset removeLength, std::string_view insert, KeptRows* taken,
                          TakenBytes* removed)
{
    const auto insertLength = static_cast<Offset>(insert.size());
    const Offset insertEnd = position + insertLength;
    const Offset delta = insertLength - removeLength;
    const RowStarts::Place edited = rows.locate(position);
    Offset firstRow = std::max<Offset>(0, edited.row - 1);
    Offset firstRun = rows.firstRowOf(edited.run) <= firstRow ? edited.run : edited.run - 1;
    if (const Offset earlier = firstRowLookingAt(position, firstRow); earlier < firstRow) {
        firstRow = earlier;
        firstRun = rows.locate(rows.at(firstRow)).run;
    }

    // Everything that may fail comes before the first change.
    const Edited after(*this, position, removeLength, insert);
    const RowStarts::Run head{rows.run(firstRun).start, firstRow - rows.firstRowOf(firstRun)};
    rewrapped.clear();
    rewrapped.push_back(head);
    Offset lastRun = rows.runCount() - 1;
    Offset oldRun = -1;
    // A row that starts in the inserted bytes, on a line whose CR LF is
    // among them too, is found in them as a load finds it: a large paste's
    // rows need neither the edited view nor a search per row for its breaks.
    const bool insertHasTabs = !insert.empty() && std::memchr(insert.data(), '\t', insert.size()) != nullptr;
    std::size_t lineEnd = 0;  // in insert: the CR of the next CR LF, or npos
    bool lineEndKnown = false;
    auto endOfRow = [&](Offset start) {
        if (start >= position && start < insertEnd) {
            const auto from = static_cast<std::size_t>(start - position);
            if (!lineEndKnown || (lineEnd != std::string_view::npos && lineEnd < from)) {
                lineEnd = findLineBreak(insert, from);
                lineEndKnown = true;
            }
            if (lineEnd != std::string_view::npos) {
                const wraprule::RowEnd inLine = wraprule::endOfRowInLine(insert.data() + from, lineEnd - from,
                                                                         wrapWidth, insertHasTabs);
                return wraprule::RowEnd{start + inLine.next, inLine.cut};
            }
        }
        return wraprule::endOfRow(after, start, wrapWidth);
    };
    // The lines that lie whole among the inserted bytes after a CR LF there,
    // and so depend on them alone, line by line, as a load wraps them.
    auto wholeLines = [&](Offset start) {
        if (start - position < 2 || start >= insertEnd)
            return start;
        auto from = static_cast<std::size_t>(start - position);
        if (insert[from - 2] != '\r' || insert[from - 1] != '\n')
            return start;
        for (std::size_t cr = 0; (cr = findLineBreak(insert, from)) != std::string_view::npos && cr + 2 < insert.size();
             from = cr + 2) {
            for (std::size_t row = from; row != cr + 2;) {
                const wraprule::RowEnd inLine = wraprule::endOfRowInLine(insert.data() + row, cr - row, wrapWidth,
                                                                         insertHasTabs);
                row += static_cast<std::size_t>(inLine.next);
                appendRun(rewrapped, {position + static_cast<Offset>(row), 0}, inLine.cut);
            }
        }
        return position + static_cast<Offset>(from);
    };
    wraprule::RowEnd end{head.start + head.cuts * wrapWidth};
    while ((end = endOfRow(end.next = wholeLines(end.next))).next >= 0) {
        Offset cutsAhead = 0;
        if (end.next >= insertEnd) {
            // The same bytes before the edit, in the old run holding them:
            // searched once, then walked to, as the rows only move on.
            const Offset old = end.next - delta;
            oldRun = oldRun < 0 ? rows.locate(old).run : rows.walkToRunOf(old, oldRun);
            const RowStarts::Run run = rows.run(oldRun);
            const Offset into = old - run.start;
            const Offset rowsInto = run.cuts > 0 ? into / wrapWidth : 0;
            if (into == rowsInto * wrapWidth && rowsInto <= run.cuts) {  // an old row started there
                appendRun(rewrapped, {end.next, run.cuts - rowsInto}, end.cut);
                lastRun = oldRun;
                break;
            }
            // Old cuts held no blank and no line break up to the run's last row.
            if (run.cuts > 0)
                cutsAhead = std::max<Offset>(0, (run.cuts * wrapWidth - into) / wrapWidth);
        }
        appendRun(rewrapped, {end.next, cutsAhead}, end.cut);
        end.next += cutsAhead * wrapWidth;
    }
    KeptRows kept = taken ? keep(firstRun, lastRun, static_cast<Offset>(rewrapped.size())) : KeptRows();
    change(position, removeLength, insert, nullptr, firstRun, lastRun, rewrapped, removed);
    rewrapped.shrink();  // a large paste's rows are not kept for the next edit
    if (taken)
        *taken = std::move(kept);
}

// Rewrapping after a removal stops soon after it, while after an insertion
// it runs over every inserted row: so the runs a replace takes out are worth
// keeping, for the replace that puts their bytes back, only when they are many.
WrappedText::KeptRows WrappedText::keep(Offset firstRun, Offset lastRun, Offset runsInTheirPlace) const
{
    KeptRows kept;
    const Offset count = lastRun + 1 - firstRun;
    if (count < std::max<Offset>(1, blockBytes / 64))
        return kept;
    kept.firstRun = firstRun;
    kept.runsInTheirPlace = runsInTheirPlace;
    kept.base = rows.run(firstRun).start;
    kept.last = kept.base;
    kept.steps.reserve(static_cast<std::size_t>(count));
    if (!rows.hasCuts()) {
        const auto base = static_cast<std::uint32_t>(kept.base);
        rows.forEachRunStart(firstRun, lastRun, [&](std::uint32_t start) { kept.append(kept.base + (start - base)); });
        return kept;
    }
    for (Offset index = firstRun; index <= lastRun; ++index) {
        const RowStarts::Run run = rows.run(index);
        kept.append(run.start);
        if (run.cuts > 0 && kept.cuts.empty())
            kept.cuts.resize(static_cast<std::size_t>(count));
        if (!kept.cuts.empty())
            kept.cuts[static_cast<std::size_t>(index - firstRun)] = static_cast<std::uint32_t>(run.cuts);
    }
    return kept;
}

void WrappedText::restore(Offset position, Offset removeLength, TakenBytes& inserted, KeptRows& rowsOfInsert)
{
    TakenBytes removed;
    if (rowsOfInsert.empty()) {
        // Many bytes with few rows: a huge word, whose rows are found in one piece of it.
        std::string many(static_cast<std::size_t>(inserted.many.size()), '\0');
        inserted.many.copyTo(0, inserted.many.size(), many.data());
        replace(position, removeLength, many.empty() ? std::string_view(inserted.few) : std::string_view(many),
                &rowsOfInsert, &removed);
        inserted = std::move(removed);
        return;
    }
    const Offset firstRun = rowsOfInsert.firstRun;
    const Offset lastRun = firstRun + rowsOfInsert.runsInTheirPlace - 1;
    assert(lastRun < rows.runCount() && rows.run(firstRun).start == rowsOfInsert.base);
    KeptRows kept = keep(firstRun, lastRun, static_cast<Offset>(rowsOfInsert.size()));
    change(position, removeLength, inserted.few, inserted.many.size() > 0 ? &inserted.many : nullptr, firstRun, lastRun,
           rowsOfInsert, &removed);
    rowsOfInsert = std::move(kept);
    inserted = std::move(removed);
}

// Everything that may fail comes before the first change.
template <typename Runs>
void WrappedText::change(Offset position, Offset removeLength, std::string_view insert, Bytes* movedIn, Offset firstRun,
                         Offset lastRun, const Runs& newRuns, TakenBytes* removed)
{
    const Offset insertLength = movedIn ? movedIn->size() : static_cast<Offset>(insert.size());
    auto inserted = [from = insert.data()](char* out, Offset count) mutable {
        std::copy(from, from + count, out);
        from += count;
    };
    // A large removal keeps the text's own blocks; a small one is copied.
    Bytes* removedBlocks = removed && removeLength >= blockBytes ? &removed->many : nullptr;
    if (removed && !removedBlocks)
        removed->few = copy(position, position + removeLength);
    if (movedIn)
        bytes.prepareMovingIn(position, removeLength, *movedIn, removedBlocks);
    else
        bytes.prepare(position, removeLength, insertLength, inserted, removedBlocks);
    rows.prepare(firstRun, lastRun, newRuns);

    if (movedIn)
        bytes.commitMovingIn(position, removeLength, *movedIn, removedBlocks);
    else
        bytes.commit(position, removeLength, insertLength, inserted, removedBlocks);
    rows.replace(firstRun, lastRun, newRuns, insertLength - removeLength);
    assert(rows.at(rows.count() - 1) <= length());
}

void WrappedText::checkAll() const
{
    bytes.checkAll();
    rows.checkAll();
    assert(rows.at(rows.count() - 1) <= length());
}

#pragma once

#include "BlockedBuffer.h"
#include "RowStarts.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A whole text filled from its end a block at a time, as a file is read, and
// wrapped as each block comes, while its bytes are still in the cache: for a
// WrappedText to take without a copy.
class GrowingText {
public:
    using Offset = std::int64_t;
    using Bytes = BlockedBuffer<char>;

    explicit GrowingText(int width, Offset blockBytes = Bytes::defaultBlockBytes);

    Offset size() const { return bytes.size(); }
    const Bytes& storage() const { return bytes; }
    // As Bytes::appendBlock and Bytes::resizeLastBlock.
    char* appendBlock(Offset count) { return bytes.appendBlock(count); }
    char* resizeLastBlock(Offset count) { return bytes.resizeLastBlock(count); }
    void wrapNewBytes();  // rows for the bytes added since the last call
    // For a reader that finds the line breaks itself, instead of
    // wrapNewBytes: the CR of each CR LF added, in order, once its LF is
    // there; then where the bytes given end, which is not after a CR.
    void wrapLineBreak(Offset carriageReturn)  // inline: a load calls it for every line
    {
        if (carriageReturn - rowStart > width || rowStart < tabFreeFrom) {
            wrapLongLine(carriageReturn);
            return;
        }
        rowStart = carriageReturn + 2;
        appendRow(rowStart);
    }
    // For that reader, before it gives the line breaks of the bytes from
    // offset from to the end: whether those bytes hold a tab.
    void noteTabs(Offset from, bool any)
    {
        if (any)
            tabFreeFrom = tabFreeNowhere;
        else if (tabFreeFrom == tabFreeNowhere)
            tabFreeFrom = from;
    }
    void wrappedTo(Offset end);
    void finish();  // the rows after the last line break; nothing may be added afterwards

private:
    friend class WrappedText;

    void wrapLongLine(Offset carriageReturn);
    // A row not after a cut, taken into rows with a batch.
    void appendRow(Offset start)
    {
        pendingRows[pendingCount++] = start;
        if (pendingCount == pendingCapacity)
            appendPendingRows();
    }
    void appendPendingRows();

    // The wrap rule's view of the bytes so far.
    struct Source {
        const GrowingText& text;
        Offset size() const { return text.bytes.size(); }
        char at(Offset offset) const { return text.bytes.at(offset); }
        std::string_view window(Offset from, Offset to) const;
    };

    int width;
    Bytes bytes;
    RowStarts rows;
    Offset wrapped = 0;   // bytes looked at by wrapNewBytes
    Offset rowStart = 0;  // the row being wrapped
    // Starts of rows not after a cut, taken into rows a batch at a time.
    // The count is an int so that storing a start cannot change it.
    static constexpr int pendingCapacity = 512;
    std::array<Offset, pendingCapacity> pendingRows;
    int pendingCount = 0;
    bool afterCarriageReturn = false;
    // No byte from here on is a tab, so a line there that ends within the
    // width is one row. Tabs are rare: the short lines' fast way stays.
    static constexpr Offset tabFreeNowhere = INT64_MAX;
    Offset tabFreeFrom = 0;
    mutable std::string windowAcrossBlocks;
};

// The runs a replace puts in, in pieces of a fixed size: growing never
// copies them, so a large paste's runs take no more than their own room,
// 8 bytes a run.
class RunList {
public:
    using Run = RowStarts::Run;

    std::size_t size() const { return count; }
    Run operator[](std::size_t index) const
    {
        const Packed& run = at(index);
        return {run.start, run.cuts};
    }
    void push_back(Run run)
    {
        if (count == pieces.size() * pieceRuns)
            pieces.push_back(std::make_unique_for_overwrite<Packed[]>(pieceRuns));
        at(count++) = Packed{static_cast<std::uint32_t>(run.start), static_cast<std::uint32_t>(run.cuts)};
    }
    void addCutsToLast(RowStarts::Offset cuts) { at(count - 1).cuts += static_cast<std::uint32_t>(cuts); }
    void clear() { count = 0; }
    // Keeps room for the runs of a typical edit only.
    void shrink()
    {
        if (pieces.size() > 1)
            pieces.resize(1);
    }

private:
    // Offsets and cuts stay below 2^31 (see RowStarts).
    struct Packed {
        std::uint32_t start;
        std::uint32_t cuts;
    };
    Packed& at(std::size_t index) const { return pieces[index / pieceRuns][index % pieceRuns]; }

    static constexpr std::size_t pieceRuns = 2048;
    std::vector<std::unique_ptr<Packed[]>> pieces;
    std::size_t count = 0;
};

// Bytes a replace took out of a text, kept to be put back: a few as a
// string, many as the text's own blocks, moved out and back without a copy.
struct TakenBytes {
    std::string few;
    BlockedBuffer<char> many{};

    std::int64_t size() const { return static_cast<std::int64_t>(few.size()) + many.size(); }
};

// The text's bytes together with the start offset of every displayed row.
class WrappedText {
public:
    using Offset = std::int64_t;
    using Bytes = BlockedBuffer<char>;

    // blockBytes: the size the storage's blocks aim at; small ones for tests.
    explicit WrappedText(int width, Offset blockBytes = Bytes::defaultBlockBytes);

    int width() const { return wrapWidth; }
    Offset length() const { return bytes.size(); }
    char at(Offset offset) const { return bytes.at(offset); }
    std::string copy(Offset from, Offset to) const;
    std::string_view view(Offset from, Offset to) const;  // valid until the next change

    // The runs of rows a replace took out, as they were, kept only when they
    // are many: the replace that later takes that one back exactly puts them
    // back instead of rewrapping its bytes. A run's start is kept as its
    // distance from the run before, a byte for most (rows are short), so
    // runs are read in order, from the first.
    class KeptRows {
    public:
        bool empty() const { return count == 0; }
        std::size_t size() const { return count; }
        RowStarts::Run operator[](std::size_t index) const
        {
            if (next == 0 || index + 1 < next) {  // reading from the first
                next = 0;
                nextFar = 0;
                start = base;
            }
            for (; next <= index; ++next) {
                const std::uint8_t step = steps[next];
                start += step != farStep ? step : far[nextFar++];
            }
            return {start, cuts.empty() ? 0 : cuts[index]};
        }

    private:
        friend class WrappedText;
        static constexpr std::uint8_t farStep = 255;  // the distance is in far

        void append(Offset runStart)
        {
            const Offset distance = runStart - last;
            if (distance < farStep) {
                steps.push_back(static_cast<std::uint8_t>(distance));
            } else {
                steps.push_back(farStep);
                far.push_back(static_cast<std::uint32_t>(distance));
            }
            last = runStart;
            ++count;
        }

        Offset firstRun = 0;
        Offset runsInTheirPlace = 0;  // what the replace put there
        Offset base = 0;
        Offset last = 0;
        std::size_t count = 0;
        std::vector<std::uint8_t> steps;  // the first from base
        std::vector<std::uint32_t> far;
        std::vector<std::uint32_t> cuts;  // none when no run has cuts
        // Where reading in order has got to: run next - 1 starts at start.
        mutable std::size_t next = 0;
        mutable std::size_t nextFar = 0;
        mutable Offset start = 0;
    };

    const Bytes& storage() const { return bytes; }
    void assign(std::string_view text);
    void take(GrowingText&& text);  // after its finish()
    // taken: where to keep the runs of rows the replace takes out, if many;
    // removed (empty): where the bytes taken out go.
    void replace(Offset position, Offset removeLength, std::string_view insert, KeptRows* taken = nullptr,
                 TakenBytes* removed = nullptr);
    // Takes back the replace that kept rows (the text is as that replace
    // left it), putting them back instead of rewrapping; rows then holds the
    // runs this takes out, as replace() keeps them. With no rows kept, as
    // replace(). The bytes put in come from bytes, which then holds those
    // taken out.
    void restore(Offset position, Offset removeLength, TakenBytes& bytes, KeptRows& rows);

    Offset rowCount() const { return rows.count(); }
    Offset rowStart(Offset row) const { return rows.at(row); }
    Offset rowOf(Offset offset) const { return rows.rowOf(offset); }
    const RowStarts& rowStarts() const { return rows; }

    Offset bytesAllocated() const { return bytes.allocated() + rows.bytesAllocated(); }

    // Debug builds only: the storage and the rows hold their invariants in
    // every block and run, not only where the last change was. Whether the
    // rows are the right ones is the randomised tests' comparison with a
    // fresh wrap.
    void checkAll() const;

    // For the wrap rule.
    Offset size() const { return length(); }
    std::string_view window(Offset from, Offset to) const;

private:
    class Edited;

    Offset firstRowLookingAt(Offset offset, Offset row) const;
    KeptRows keep(Offset firstRun, Offset lastRun, Offset runsInTheirPlace) const;
    // Runs firstRun to lastRun become newRuns, as the bytes change.
    // The bytes inserted are insert, or the blocks of movedIn, moved.
    template <typename Runs>
    void change(Offset position, Offset removeLength, std::string_view insert, Bytes* movedIn, Offset firstRun,
                Offset lastRun, const Runs& newRuns, TakenBytes* removed);

    int wrapWidth;
    Offset blockBytes;
    // Handing out a row as one piece may move bytes between blocks; the text stays the same.
    mutable Bytes bytes;
    RowStarts rows;
    RunList rewrapped;
    mutable std::string windowAcrossGap;  // a window's bytes when they are not in one piece
};

#pragma once

#include "BlockedBuffer.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// The start offset of every displayed row, ascending, row 0 at offset 0.
//
// Rows are kept as runs: a run is a row start followed by rows each exactly
// one width further on, because every row of the run but its last was cut
// inside a word longer than the width. A huge word is one run, so an edit
// inside it touches one run instead of every row after the edit. Ordinary
// text has one run per row.
//
// Invariant: run 0 starts at offset 0 on row 0; each run's rows, cuts
// included, lie before the next run's start, and each next run begins a row
// later at least; the rows number rowTotal. Changes check the runs they touch
// in debug builds; checkAll() checks every run.
//
// Runs from stepRun on carry a pending shift (of offsets and of row numbers)
// not yet added to their stored values, so an edit that moves every later row
// by the same amount costs only the distance between this edit and the
// previous one. Values are kept modulo 2^32: offsets stay below 2^31, so adding
// the pending shift back always yields the exact value, at half the memory of
// 64 bits.
//
// Until a row is cut inside a word, run i is row i, and only the runs' starts
// are kept: half the memory again, for what most texts are. The first cut
// adds the row numbers beside them, for good; as they are the run numbers
// then, that costs one write per run.
class RowStarts {
public:
    using Offset = std::int64_t;

    // Rows start, start + width, ..., start + cuts * width.
    struct Run {
        Offset start = 0;
        Offset cuts = 0;
    };

    explicit RowStarts(int width, Offset blockBytes = BlockedBuffer<char>::defaultBlockBytes);  // one row at 0

    Offset count() const { return rowTotal; }
    Offset at(Offset row) const
    {
        if (rowTotal == runCount())  // no long words: a run per row
            return exact(row).start;
        const Stored first = exact(runOfRow(row));
        return first.start + (row - first.firstRow) * width;
    }
    Offset rowOf(Offset offset) const { return locate(offset).row; }  // last row starting at or before offset

    Offset runCount() const { return starts.size(); }
    Run run(Offset index) const;
    Offset firstRowOf(Offset index) const { return exact(index).firstRow; }

    // The last row and the last run starting at or before offset.
    struct Place {
        Offset row;
        Offset run;
    };
    Place locate(Offset offset) const;
    // The last run starting at or before offset, walking on from run from, which does.
    Offset walkToRunOf(Offset offset, Offset from) const
    {
        while (from + 1 < runCount() && exact(from + 1).start <= offset)
            ++from;
        return from;
    }

    bool hasCuts() const { return withCuts; }
    // Calls visit(start) for the start of each run in [first, last], in
    // order, a block at a time; only while no row is cut.
    template <typename Visit>
    void forEachRunStart(Offset first, Offset last, Visit visit) const
    {
        assert(!withCuts);
        Offset index = first;
        starts.forEachStoredPiece(
            first, last + 1, [&](const std::uint32_t* from, const std::uint32_t* to, std::uint32_t shift) {
                for (; from != to; ++from, ++index)
                    visit(static_cast<std::uint32_t>(*from + shift + (index >= stepRun ? step.start : 0u)));
            });
    }

    void swap(RowStarts& other) noexcept;
    // A row after all others; afterCut: the row before it was cut. Inline, as
    // wrapping a whole text calls it for every row.
    void append(Offset start, bool afterCut)
    {
        if (afterCut && !withCuts)
            keepRowNumbers();
        if (!afterCut) {
            if (step.start != 0 || step.firstRow != 0)
                moveStep(runCount());
            else
                stepRun = runCount();  // what moveStep does then
            // A failed append leaves rows that are thrown away: only a wrap from scratch appends.
            starts.append(static_cast<std::uint32_t>(start - step.start));
            if (withCuts)
                rowNumbers.append(static_cast<std::uint32_t>(rowTotal - step.firstRow));
        }
        ++rowTotal;
    }
    // Rows after all others at starts[0, count), none of them after a cut;
    // as append() for each.
    void append(const Offset* starts, Offset count);
    void finishAppending();  // gives up spare room
    // Runs first to last become newRuns, which begin where run first began;
    // the rows after them move by delta. prepare() does what may fail, then
    // replace() with the same runs cannot fail. Runs: size() and a Run for
    // each index, as std::vector<Run> has.
    template <typename Runs>
    void prepare(Offset first, Offset last, const Runs& newRuns)
    {
        moveStep(first);  // changes no row start, only where the pending shift begins
        if (!withCuts && anyCuts(newRuns))
            keepRowNumbers();  // the rows stay as they are, so this may come before the change
        const auto count = static_cast<Offset>(newRuns.size());
        starts.prepare(first, last + 1 - first, count, storingStarts(newRuns));
        if (withCuts)
            rowNumbers.prepare(first, last + 1 - first, count, storingRows(newRuns, firstRowOf(first)));
    }
    template <typename Runs>
    void replace(Offset first, Offset last, const Runs& newRuns, Offset delta)
    {
        assert(withCuts || !anyCuts(newRuns));
        moveStep(first);
        const Offset firstRow = firstRowOf(first);
        const Offset oldRows = endRowOf(last) - firstRow;
        const auto count = static_cast<Offset>(newRuns.size());
        starts.commit(first, last + 1 - first, count, storingStarts(newRuns));
        if (withCuts)
            rowNumbers.commit(first, last + 1 - first, count, storingRows(newRuns, firstRow));
        Offset row = firstRow;
        for (std::size_t i = 0; i < newRuns.size(); ++i)
            row += Run(newRuns[i]).cuts + 1;
        finishReplace(first, count, row - firstRow - oldRows, delta);
    }

    void checkAll() const;  // debug builds only; for the randomised tests

    Offset bytesAllocated() const
    {
        return (starts.allocated() + rowNumbers.allocated()) * static_cast<Offset>(sizeof(std::uint32_t));
    }

private:
    struct Stored {
        std::uint32_t start = 0;
        std::uint32_t firstRow = 0;

        friend Stored operator+(Stored value, Stored shift)
        {
            return {static_cast<std::uint32_t>(value.start + shift.start),
                    static_cast<std::uint32_t>(value.firstRow + shift.firstRow)};
        }
    };

    Stored exact(Offset index) const
    {
        const Stored stored{starts.at(index), withCuts ? rowNumbers.at(index) : static_cast<std::uint32_t>(index)};
        return index >= stepRun ? stored + step : stored;
    }
    Offset endRowOf(Offset index) const { return index + 1 < runCount() ? firstRowOf(index + 1) : rowTotal; }

    void checkRuns(Offset first, Offset last) const;  // runs [first, last] and their neighbours

    template <typename Runs>
    static bool anyCuts(const Runs& runs)
    {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (Run(runs[i]).cuts > 0)
                return true;
        }
        return false;
    }
    // The starts of newRuns as exact values.
    template <typename Runs>
    static auto storingStarts(const Runs& newRuns)
    {
        return [&newRuns, next = std::size_t{0}](std::uint32_t* out, Offset count) mutable {
            for (Offset i = 0; i < count; ++i, ++next)
                out[i] = static_cast<std::uint32_t>(Run(newRuns[next]).start);
        };
    }
    // The first rows of newRuns as exact values, numbering from firstRow.
    template <typename Runs>
    static auto storingRows(const Runs& newRuns, Offset firstRow)
    {
        return [&newRuns, next = std::size_t{0}, row = firstRow](std::uint32_t* out, Offset count) mutable {
            for (Offset i = 0; i < count; ++i, ++next) {
                out[i] = static_cast<std::uint32_t>(row);
                row += Run(newRuns[next]).cuts + 1;
            }
        };
    }
    // After replace() put count runs at first, rowDelta rows more than before.
    void finishReplace(Offset first, Offset count, Offset rowDelta, Offset delta);

    Offset guessRun(Offset offset) const;
    Offset runOfRow(Offset row) const;
    Offset lastRunStartingBy(Offset offset) const;
    void moveStep(Offset index);
    void addToRuns(Offset from, Offset to, Stored shift);
    void keepRowNumbers();  // the rows stay

    int width;
    Offset blockBytes;
    // Invariant: starts holds every run. Without cuts, rowTotal is their
    // count, there are no row numbers and the pending shift has no rows; with
    // them, rowNumbers holds the first row of every run.
    bool withCuts = false;
    BlockedBuffer<std::uint32_t, true> starts;
    BlockedBuffer<std::uint32_t, true> rowNumbers;
    Offset rowTotal = 1;
    Offset stepRun = 0;
    Stored step;
};

#include "RowStarts.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

namespace {

using Offset = RowStarts::Offset;

// The last index in [low, high) whose key is at or below value, given that
// key rises with the index, key(low) <= value and key(high) > value.
template <typename Key>
Offset narrowDown(Offset low, Offset high, Offset value, Key key)
{
    while (high - low > 1) {
        const Offset middle = low + (high - low) / 2;
        if (key(middle) <= value)
            low = middle;
        else
            high = middle;
    }
    return low;
}

}  // namespace

RowStarts::RowStarts(int width, Offset blockBytes)
    : width(width)
    , blockBytes(blockBytes)
    , starts(blockBytes)
    , rowNumbers(blockBytes)
{
    starts.append(0);
}

RowStarts::Place RowStarts::locate(Offset offset) const
{
    if (offset <= 0)
        return {0, 0};
    const Offset index = lastRunStartingBy(offset);
    const Stored first = exact(index);
    const Offset cuts = endRowOf(index) - first.firstRow - 1;
    if (cuts == 0)  // spares most rows a division
        return {first.firstRow, index};
    return {first.firstRow + std::min(cuts, (offset - first.start) / width), index};
}

RowStarts::Run RowStarts::run(Offset index) const
{
    const Stored first = exact(index);
    return {first.start, endRowOf(index) - first.firstRow - 1};
}

// Where offset's run would be if all runs were equally long.
RowStarts::Offset RowStarts::guessRun(Offset offset) const
{
    const Offset last = runCount() - 1;
    const Offset lastStart = exact(last).start;
    return lastStart > 0 ? static_cast<Offset>(static_cast<double>(offset) / static_cast<double>(lastStart)
                                               * static_cast<double>(last))
                         : 0;
}

// Every run holds at least one row, so the run holding row lies no further
// below it than the rows that runs hold beyond their first: without long
// words, that is none and the run is found without a search.
RowStarts::Offset RowStarts::runOfRow(Offset row) const
{
    const Offset extraRows = rowTotal - runCount();
    const Offset low = std::clamp<Offset>(row - extraRows, 0, runCount() - 1);  // firstRow(low) <= row
    const Offset high = std::clamp<Offset>(row + 1, low + 1, runCount());  // firstRow(high) > row, or no run there
    return narrowDown(low, high, row, [this](Offset index) { return firstRowOf(index); });
}

// Runs are about equally long in most texts, so the search starts where the
// offset would lie if they were, and widens from there: a few neighbouring
// probes instead of a binary search's scattered ones over a large array.
RowStarts::Offset RowStarts::lastRunStartingBy(Offset offset) const
{
    const auto start = [this](Offset index) -> Offset { return exact(index).start; };
    const Offset last = runCount() - 1;
    if (offset >= start(last))
        return last;
    Offset low = 0;      // start(low) <= offset
    Offset high = last;  // start(high) > offset
    const Offset probe = std::clamp<Offset>(guessRun(offset), 0, last - 1);
    if (start(probe) <= offset) {
        low = probe;
        for (Offset step = 1; low + step < high; step *= 2) {
            if (start(low + step) > offset) {
                high = low + step;
                break;
            }
            low += step;
        }
    } else {
        high = probe;
        for (Offset step = 1; high - step > low; step *= 2) {
            if (start(high - step) <= offset) {
                low = high - step;
                break;
            }
            high -= step;
        }
    }
    return narrowDown(low, high, offset, start);
}

void RowStarts::swap(RowStarts& other) noexcept
{
    std::swap(width, other.width);
    std::swap(blockBytes, other.blockBytes);
    std::swap(withCuts, other.withCuts);
    starts.swap(other.starts);
    rowNumbers.swap(other.rowNumbers);
    std::swap(rowTotal, other.rowTotal);
    std::swap(stepRun, other.stepRun);
    std::swap(step, other.step);
}

void RowStarts::append(const Offset* rowStarts, Offset count)
{
    if (count == 0)
        return;
    moveStep(runCount());
    std::array<std::uint32_t, 512> stored;
    for (Offset done = 0; done < count;) {
        const auto taken = std::min<Offset>(count - done, stored.size());
        for (Offset i = 0; i < taken; ++i)
            stored[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(rowStarts[done + i]) - step.start;
        starts.append(stored.data(), taken);
        if (withCuts) {
            for (Offset i = 0; i < taken; ++i)
                stored[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(rowTotal + i) - step.firstRow;
            rowNumbers.append(stored.data(), taken);
        }
        rowTotal += taken;
        done += taken;
    }
    if (step.start == 0 && step.firstRow == 0)
        stepRun = runCount() - 1;  // where appending one at a time leaves it
}

void RowStarts::finishAppending()
{
    starts.shrinkLast();
    rowNumbers.shrinkLast();
    checkRuns(runCount() - 1, runCount() - 1);
}

void RowStarts::finishReplace(Offset first, Offset count, Offset rowDelta, Offset delta)
{
    // The new runs hold exact values; the pending shift resumes after them.
    rowTotal += rowDelta;
    stepRun = first + count;
    step = step + Stored{static_cast<std::uint32_t>(delta), withCuts ? static_cast<std::uint32_t>(rowDelta) : 0u};
    checkRuns(first, stepRun);
}

void RowStarts::checkRuns(Offset first, Offset last) const
{
#ifndef NDEBUG
    assert(runCount() >= 1 && rowTotal >= runCount());
    assert(stepRun >= 0 && stepRun <= runCount());
    assert(withCuts ? rowNumbers.size() == runCount()
                    : rowNumbers.size() == 0 && rowTotal == runCount() && step.firstRow == 0);
    assert(exact(0).start == 0 && exact(0).firstRow == 0);
    const Offset lastRun = runCount() - 1;
    assert(exact(lastRun).firstRow < rowTotal);
    for (Offset index = std::max<Offset>(0, first - 1); index < std::min(last + 1, lastRun); ++index) {
        const Stored run = exact(index);
        const Stored next = exact(index + 1);
        assert(next.firstRow > run.firstRow);
        assert(static_cast<Offset>(run.start) + (static_cast<Offset>(next.firstRow) - run.firstRow - 1) * width
               < next.start);
    }
#else
    (void)first;
    (void)last;
#endif
}

void RowStarts::checkAll() const
{
    checkRuns(0, runCount() - 1);
}

// Afterwards runs before index hold exact values and runs from index on the pending shift.
void RowStarts::moveStep(Offset index)
{
    if (step.start == 0 && step.firstRow == 0) {
        stepRun = index;
        return;
    }
    // Settling every pending run may be cheaper than walking the step.
    const Offset walk = index > stepRun ? index - stepRun : stepRun - index;
    if (runCount() - stepRun < walk) {
        addToRuns(stepRun, runCount(), step);
        step = {};
        stepRun = index;
        return;
    }
    if (index > stepRun)
        addToRuns(stepRun, index, step);
    else
        addToRuns(index, stepRun, Stored{0u - step.start, 0u - step.firstRow});
    stepRun = index;
}

void RowStarts::addToRuns(Offset from, Offset to, Stored shift)
{
    starts.addToRange(from, to, shift.start);
    if (withCuts)
        rowNumbers.addToRange(from, to, shift.firstRow);
}

void RowStarts::keepRowNumbers()
{
    assert(!withCuts);
    // Run i is on row i, and the pending shift has no rows.
    BlockedBuffer<std::uint32_t, true> numbers(blockBytes);
    std::array<std::uint32_t, 512> rows;
    for (Offset done = 0; done < runCount();) {
        const auto taken = std::min<Offset>(runCount() - done, rows.size());
        for (Offset i = 0; i < taken; ++i)
            rows[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(done + i);
        numbers.append(rows.data(), taken);
        done += taken;
    }
    rowNumbers.swap(numbers);
    withCuts = true;
}

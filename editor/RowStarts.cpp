#include "RowStarts.h"

#include <algorithm>
#include <utility>

RowStarts::RowStarts()
{
    starts.append(0);
}

// Rows are about equally long in most texts, so the search starts where the
// offset would lie if they were, and widens from there: a few neighbouring
// probes instead of a binary search's scattered ones over a large array.
RowStarts::Offset RowStarts::rowOf(Offset offset) const
{
    const Offset last = count() - 1;
    const Offset lastStart = at(last);
    if (offset >= lastStart)
        return last;
    if (offset <= 0)
        return 0;
    const Offset guess = static_cast<Offset>(static_cast<double>(offset) / static_cast<double>(lastStart) * static_cast<double>(last));
    Offset low = 0;      // at(low) <= offset
    Offset high = last;  // at(high) > offset
    Offset probe = std::clamp<Offset>(guess, 0, last - 1);
    if (at(probe) <= offset) {
        low = probe;
        for (Offset step = 1; low + step < high; step *= 2) {
            if (at(low + step) > offset) {
                high = low + step;
                break;
            }
            low += step;
        }
    } else {
        high = probe;
        for (Offset step = 1; high - step > low; step *= 2) {
            if (at(high - step) <= offset) {
                low = high - step;
                break;
            }
            high -= step;
        }
    }
    while (high - low > 1) {
        const Offset middle = low + (high - low) / 2;
        if (at(middle) <= offset)
            low = middle;
        else
            high = middle;
    }
    return low;
}

void RowStarts::swap(RowStarts& other) noexcept
{
    starts.swap(other.starts);
    std::swap(stepRow, other.stepRow);
    std::swap(stepDelta, other.stepDelta);
}

void RowStarts::append(Offset start)
{
    moveStep(count());
    starts.append(static_cast<std::uint32_t>(start - stepDelta));
}

void RowStarts::finishAppending()
{
    starts.shrink(count() / 64 + 64);
}

void RowStarts::shiftFrom(Offset row, Offset delta)
{
    moveStep(row);
    stepDelta = static_cast<std::uint32_t>(stepDelta + delta);
}

void RowStarts::reserve(Offset extraRows)
{
    starts.reserve(extraRows);
}

void RowStarts::replace(Offset first, Offset removeCount, const std::vector<Offset>& newStarts)
{
    moveStep(first);
    std::uint32_t* slots = starts.splice(first, removeCount, static_cast<Offset>(newStarts.size()));
    for (const Offset start : newStarts)
        *slots++ = static_cast<std::uint32_t>(start - stepDelta);
}

// Afterwards rows before row hold exact values and rows from row on the pending shift.
void RowStarts::moveStep(Offset row)
{
    if (stepDelta == 0) {
        stepRow = row;
        return;
    }
    // Settling every pending row may be cheaper than walking the step.
    const Offset walk = row > stepRow ? row - stepRow : stepRow - row;
    if (count() - stepRow < walk) {
        starts.addToRange(stepRow, count(), stepDelta);
        stepDelta = 0;
        stepRow = row;
        return;
    }
    if (row > stepRow)
        starts.addToRange(stepRow, row, stepDelta);
    else
        starts.addToRange(row, stepRow, static_cast<std::uint32_t>(0u - stepDelta));
    stepRow = row;
}

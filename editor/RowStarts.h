#pragma once

#include "GapBuffer.h"

#include <cstdint>
#include <vector>

// The start offset of every displayed row, ascending, row 0 at offset 0.
// Rows from stepRow on carry a pending shift (stepDelta) not yet added to
// their stored values, so an edit that moves every later row by the same
// amount costs only the distance between this edit and the previous one.
// Values are kept modulo 2^32: offsets stay below 2^31, so adding the pending
// shift back always yields the exact offset, at half the memory of 64 bits.
class RowStarts {
public:
    using Offset = std::int64_t;

    RowStarts();  // one row at 0

    Offset count() const { return starts.size(); }
    Offset at(Offset row) const
    {
        const std::uint32_t stored = starts.at(row);
        return row >= stepRow ? static_cast<std::uint32_t>(stored + stepDelta) : stored;
    }
    Offset rowOf(Offset offset) const;  // last row starting at or before offset

    void swap(RowStarts& other) noexcept;
    void append(Offset start);       // a row after all others
    void finishAppending();          // gives up spare room
    void shiftFrom(Offset row, Offset delta);
    void reserve(Offset extraRows);  // after it a replace adding that many rows cannot fail
    void replace(Offset first, Offset removeCount, const std::vector<Offset>& newStarts);

    Offset bytesAllocated() const { return starts.allocated() * static_cast<Offset>(sizeof(std::uint32_t)); }

private:
    void moveStep(Offset row);

    GapBuffer<std::uint32_t> starts;
    Offset stepRow = 0;
    std::uint32_t stepDelta = 0;
};

#pragma once

#include <cstdint>

// The greedy soft-wrap rule shared by every place that breaks rows. A row
// breaks after the last blank that fits; blanks at the break hang at the end of
// the upper row however many there are; a word longer than the width is cut
// after width characters; CR LF ends the row it stands on. The rows after a
// row start depend only on the bytes from there on, which is what lets an edit
// stop rewrapping where new and old row starts meet again.
//
// Source: size(), at(offset) and find(byte, from, to) (-1 when absent).
namespace wraprule {

using Offset = std::int64_t;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

template <typename Source>
bool isHardBreakAt(const Source& source, Offset offset)
{
    return offset + 1 < source.size() && source.at(offset) == '\r' && source.at(offset + 1) == '\n';
}

// First CR of a CR LF pair within [from, to], or -1.
template <typename Source>
Offset findHardBreak(const Source& source, Offset from, Offset to)
{
    while (from <= to) {
        const Offset cr = source.find('\r', from, to + 1);
        if (cr < 0)
            return -1;
        if (isHardBreakAt(source, cr))
            return cr;
        from = cr + 1;
    }
    return -1;
}

// Start of the row after the one starting at start, or -1 when that row is the last.
template <typename Source>
Offset nextRowStart(const Source& source, Offset start, int width)
{
    const Offset length = source.size();
    const Offset fitsUpTo = start + width;  // first offset that no longer fits
    const Offset lineEnd = findHardBreak(source, start, fitsUpTo < length ? fitsUpTo : length - 1);
    if (lineEnd >= 0)
        return lineEnd + 2;
    if (length - start <= width)
        return -1;

    if (isBlank(source.at(fitsUpTo))) {
        Offset afterBlanks = fitsUpTo + 1;
        while (afterBlanks < length && isBlank(source.at(afterBlanks)))
            ++afterBlanks;
        if (afterBlanks == length)
            return -1;
        if (isHardBreakAt(source, afterBlanks))
            return afterBlanks + 2;
        return afterBlanks;
    }
    for (Offset blank = fitsUpTo - 1; blank >= start; --blank) {
        if (isBlank(source.at(blank)))
            return blank + 1;
    }
    return fitsUpTo;
}

}  // namespace wraprule

#include "WrappedText.h"

#include "WrapRule.h"

WrappedText::WrappedText(int width)
    : wrapWidth(width)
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

// Unlike view(), this leaves the gap where the edits want it.
std::string_view WrappedText::window(Offset from, Offset to) const
{
    const auto length = static_cast<std::size_t>(to - from);
    if (const char* inPlace = bytes.inOnePiece(from, to))
        return {inPlace, length};
    windowAcrossGap.resize(length);
    bytes.copyTo(from, to, windowAcrossGap.data());
    return windowAcrossGap;
}

void WrappedText::assign(std::string_view text)
{
    const auto length = static_cast<Offset>(text.size());
    bytes.assign(text.data(), length, length / 64 + 4096);
    rows.reset();
    for (Offset start = 0; (start = wraprule::nextRowStart(*this, start, wrapWidth)) >= 0;)
        rows.append(start);
    rows.finishAppending();
}

// Rewraps from the row before the edited one (removing a word's first letters
// may let it move up) until a new row start meets an old one shifted by the
// edit: from there on the rows are what they were.
void WrappedText::replace(Offset position, Offset removeLength, std::string_view insert)
{
    const Offset removedEnd = position + removeLength;
    const Offset delta = static_cast<Offset>(insert.size()) - removeLength;
    const Offset firstRow = std::max<Offset>(0, rows.rowOf(position) - 1);
    Offset oldRow = rows.rowOf(removedEnd);
    if (rows.at(oldRow) < removedEnd)
        ++oldRow;
    oldRow = std::max(oldRow, firstRow + 1);

    bytes.erase(position, removeLength);
    bytes.insert(position, insert.data(), static_cast<Offset>(insert.size()));
    rows.shiftFrom(oldRow, delta);

    rewrapped.clear();
    const Offset oldRowCount = rows.count();
    Offset start = rows.at(firstRow);
    while ((start = wraprule::nextRowStart(*this, start, wrapWidth)) >= 0) {
        while (oldRow < oldRowCount && rows.at(oldRow) < start)
            ++oldRow;
        if (oldRow < oldRowCount && rows.at(oldRow) == start)
            break;
        rewrapped.push_back(start);
    }
    if (start < 0)
        oldRow = oldRowCount;
    rows.replace(firstRow + 1, oldRow - (firstRow + 1), rewrapped);
}

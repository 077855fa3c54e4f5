#include "WrappedText.h"

#include "WrapRule.h"

namespace {

using Offset = WrappedText::Offset;

// A text not yet stored anywhere, for the wrap rule.
class PlainSource {
public:
    explicit PlainSource(std::string_view text) : text(text) {}
    Offset size() const { return static_cast<Offset>(text.size()); }
    char at(Offset offset) const { return text[static_cast<std::size_t>(offset)]; }
    std::string_view window(Offset from, Offset to) const
    {
        return text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    }

private:
    std::string_view text;
};

}  // namespace

// The text as it will be after an edit, read before the edit is made, so that
// nothing has changed yet if rewrapping runs out of memory.
class WrappedText::Edited {
public:
    Edited(const WrappedText& text, Offset position, Offset removeLength, std::string_view insert)
        : text(text), position(position), insertEnd(position + static_cast<Offset>(insert.size())),
          delta(static_cast<Offset>(insert.size()) - removeLength), insert(insert)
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
    const PlainSource source(text);
    RowStarts wrapped;
    for (Offset start = 0; (start = wraprule::nextRowStart(source, start, wrapWidth)) >= 0;)
        wrapped.append(start);
    wrapped.finishAppending();
    const auto length = static_cast<Offset>(text.size());
    bytes.assign(text.data(), length, length / 64 + 4096);
    rows.swap(wrapped);
}

// Rewraps from the row before the edited one (removing a word's first letters
// may let it move up) until a new row start meets an old one shifted by the
// edit: from there on the rows are what they were.
void WrappedText::replace(Offset position, Offset removeLength, std::string_view insert)
{
    const Offset removedEnd = position + removeLength;
    const auto insertLength = static_cast<Offset>(insert.size());
    const Offset delta = insertLength - removeLength;
    const Offset firstRow = std::max<Offset>(0, rows.rowOf(position) - 1);
    Offset firstShifted = rows.rowOf(removedEnd);
    if (rows.at(firstShifted) < removedEnd)
        ++firstShifted;
    firstShifted = std::max(firstShifted, firstRow + 1);

    // Everything that may fail comes before the first change.
    bytes.reserve(delta);
    const Edited edited(*this, position, removeLength, insert);
    rewrapped.clear();
    const Offset oldRowCount = rows.count();
    Offset oldRow = firstShifted;
    Offset start = rows.at(firstRow);
    while ((start = wraprule::nextRowStart(edited, start, wrapWidth)) >= 0) {
        while (oldRow < oldRowCount && rows.at(oldRow) + delta < start)
            ++oldRow;
        if (oldRow < oldRowCount && rows.at(oldRow) + delta == start)
            break;
        rewrapped.push_back(start);
    }
    if (start < 0)
        oldRow = oldRowCount;
    const Offset replacedRows = oldRow - (firstRow + 1);
    rows.reserve(static_cast<Offset>(rewrapped.size()) - replacedRows);

    bytes.replace(position, removeLength, insert.data(), insertLength);
    rows.shiftFrom(firstShifted, delta);
    rows.replace(firstRow + 1, replacedRows, rewrapped);
}

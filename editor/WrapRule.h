#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// The greedy soft-wrap rule shared by every place that breaks rows. A row
// holds its characters up to its last non-blank within the width, counted in
// columns: a tab advances to the next multiple of tabStop columns from the
// row's start, every other character takes one. A row breaks after the last
// blank that fits; blanks at the break hang at the end of the upper row however
// many there are; a word longer than the width is cut after width characters
// (it holds no tab, so those are width columns); CR LF ends the row it stands
// on. The rows after a row start depend only on the bytes from there on, which
// is what lets an edit stop rewrapping where new and old row starts meet again.
//
// Source: size(), at(offset), and window(from, to), the bytes [from, to) in one piece.
namespace wraprule {

using Offset = std::int64_t;

inline constexpr int tabStop = 8;

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The column after c, drawn from column.
constexpr Offset columnAfter(char c, Offset column)
{
    return c == '\t' ? (column / tabStop + 1) * tabStop : column + 1;
}

// The column at which the character at index stands in a row holding bytes.
inline Offset columnAt(std::string_view bytes, std::size_t index)
{
    Offset column = 0;
    if (index == 0 || std::memchr(bytes.data(), '\t', index) == nullptr)  // an empty row's data may be null
        return static_cast<Offset>(index);
    for (std::size_t i = 0; i < index; ++i)
        column = columnAfter(bytes[i], column);
    return column;
}

// How many of a row's first bytes fit in width columns, up to the first that
// does not; all of them when size is reached first.
inline std::size_t fittingBytes(const char* bytes, std::size_t size, int width)
{
    const auto fits = static_cast<std::size_t>(width);
    const void* tab = std::memchr(bytes, '\t', std::min(size, fits));
    if (tab == nullptr)
        return std::min(size, fits);
    auto i = static_cast<std::size_t>(static_cast<const char*>(tab) - bytes);
    Offset column = static_cast<Offset>(i);
    for (; i < size; ++i) {
        const Offset next = columnAfter(bytes[i], column);
        if (next > width)
            break;
        column = next;
    }
    return i;
}

template <typename Source>
bool isHardBreakAt(const Source& source, Offset offset)
{
    return offset + 1 < source.size() && source.at(offset) == '\r' && source.at(offset + 1) == '\n';
}

// How the row starting at some offset ends.
struct RowEnd {
    Offset next = -1;  // start of the following row, -1 when this row is the last
    // The row was cut after width characters inside a word: its width + 1
    // characters hold no blank and no CR LF.
    bool cut = false;
};

template <typename Source>
RowEnd endOfRow(const Source& source, Offset start, int width)
{
    const Offset length = source.size();
    // Everything the decision needs short of hanging blanks: the row's width
    // (no more bytes than columns), the character after it, and an LF after a
    // CR there.
    const std::string_view window = source.window(start, std::min(length, start + width + 2));
    const char* bytes = window.data();
    const std::size_t fits = fittingBytes(bytes, window.size(), width);

    for (std::size_t from = 0; from < window.size();) {
        const void* hit = std::memchr(bytes + from, '\r', std::min(window.size(), fits + 1) - std::min(from, fits + 1));
        if (hit == nullptr)
            break;
        const auto cr = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        if (cr + 1 < window.size() && bytes[cr + 1] == '\n')
            return {start + static_cast<Offset>(cr) + 2};
        from = cr + 1;
    }
    if (window.size() <= fits)
        return {};

    if (isBlank(bytes[fits])) {
        Offset afterBlanks = start + static_cast<Offset>(fits) + 1;
        while (afterBlanks < length && isBlank(source.at(afterBlanks)))
            ++afterBlanks;
        if (afterBlanks == length)
            return {};
        return {isHardBreakAt(source, afterBlanks) ? afterBlanks + 2 : afterBlanks};
    }
    for (std::size_t blank = fits; blank-- > 0;) {
        if (isBlank(bytes[blank]))
            return {start + static_cast<Offset>(blank) + 1};
    }
    return {start + static_cast<Offset>(fits), true};
}

// The row starting at bytes[0] of a line that ends at bytes[size], where its
// CR LF stands, and holds none before: as endOfRow, without a source to ask;
// without tabs, a row's columns are its bytes. Gives the index of the next
// row's start, size + 2 when the row ends the line.
inline RowEnd endOfRowInLine(const char* bytes, std::size_t size, int width, bool tabs)
{
    const std::size_t fits = tabs ? fittingBytes(bytes, size, width) : std::min(size, static_cast<std::size_t>(width));
    if (fits == size)
        return {static_cast<Offset>(size) + 2};
    if (isBlank(bytes[fits])) {
        std::size_t afterBlanks = fits + 1;
        while (afterBlanks < size && isBlank(bytes[afterBlanks]))
            ++afterBlanks;
        return {static_cast<Offset>(afterBlanks == size ? size + 2 : afterBlanks)};
    }
    for (std::size_t blank = fits; blank-- > 0;) {
        if (isBlank(bytes[blank]))
            return {static_cast<Offset>(blank) + 1};
    }
    return {static_cast<Offset>(fits), true};
}

}  // namespace wraprule

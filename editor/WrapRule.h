#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// The greedy soft-wrap rule shared by every place that breaks rows. A row
// breaks after the last blank that fits; blanks at the break hang at the end of
// the upper row however many there are; a word longer than the width is cut
// after width characters; CR LF ends the row it stands on. The rows after a
// row start depend only on the bytes from there on, which is what lets an edit
// stop rewrapping where new and old row starts meet again.
//
// Source: size(), at(offset), and window(from, to), the bytes [from, to) in one piece.
namespace wraprule {

using Offset = std::int64_t;

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t';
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
    // Everything the decision needs short of hanging blanks: the row's width,
    // the character after it, and an LF after a CR there.
    const std::string_view window = source.window(start, std::min(length, start + width + 2));
    const char* bytes = window.data();
    const auto fits = static_cast<std::size_t>(width);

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
        Offset afterBlanks = start + width + 1;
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
    return {start + width, true};
}

}  // namespace wraprule

#include "WrappedText.h"

#include "WrapRule.h"

#include <algorithm>
#include <cstring>

WrappedText::WrappedText(int width)
    : wrapWidth(width)
{
}

std::string WrappedText::copy(Offset from, Offset to) const
{
    return bytes.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

std::string_view WrappedText::view(Offset from, Offset to) const
{
    return std::string_view(bytes).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

void WrappedText::assign(std::string_view text)
{
    bytes.assign(text);
    rewrap();
}

void WrappedText::replace(Offset position, Offset removeLength, std::string_view insert)
{
    bytes.replace(static_cast<std::size_t>(position), static_cast<std::size_t>(removeLength), insert);
    rewrap();
}

WrappedText::Offset WrappedText::rowOf(Offset offset) const
{
    const auto after = std::upper_bound(rows.begin(), rows.end(), offset);
    return static_cast<Offset>(after - rows.begin()) - 1;
}

WrappedText::Offset WrappedText::find(char byte, Offset from, Offset to) const
{
    if (from >= to)
        return -1;
    const char* begin = bytes.data();
    const void* hit = std::memchr(begin + from, byte, static_cast<std::size_t>(to - from));
    return hit ? static_cast<const char*>(hit) - begin : -1;
}

void WrappedText::rewrap()
{
    rows.assign(1, 0);
    for (Offset start = 0; (start = wraprule::nextRowStart(*this, start, wrapWidth)) >= 0;)
        rows.push_back(start);
}

#include "LineBreaks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// One past the last occurrence of byte before end; 0 when there is none.
std::size_t endOfLast(const char* data, char byte, std::size_t end)
{
    const void* found = ::memrchr(data, byte, end);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1 : 0;
}

}  // namespace

// Each byte counts one if it is a break and minus two if it is the LF of a
// pair; summing fixed blocks of small numbers lets the compiler vectorise the loop.
std::size_t countLoneLineBreaks(std::string_view bytes)
{
    if (bytes.empty())
        return 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto weight = [](const unsigned char* at) {
        const bool lineFeed = at[0] == '\n';
        return (at[0] == '\r') + lineFeed - 2 * (lineFeed & (at[-1] == '\r'));
    };
    std::ptrdiff_t lone = data[0] == '\r' || data[0] == '\n';
    constexpr std::size_t block = 64;  // a block sums to -1 ... 64
    std::size_t i = 1;
    for (; i + block <= bytes.size(); i += block) {
        const unsigned char* start = data + i;
        signed char sum = 0;
        for (std::size_t j = 0; j < block; ++j)
            sum = static_cast<signed char>(sum + weight(start + j));
        lone += sum;
    }
    for (; i < bytes.size(); ++i)
        lone += weight(data + i);
    return static_cast<std::size_t>(lone);
}

// Spreads from the back, a run of ordinary bytes at a time; everything
// before the first lone break stays where it is.
void spreadLineBreaks(char* data, std::size_t size, std::size_t added)
{
    std::size_t source = size;
    std::size_t target = size + added;
    // Each search is repeated only once its find is used, so the whole
    // spreading reads every byte about once.
    std::size_t carriageReturnEnd = endOfLast(data, '\r', source);
    std::size_t lineFeedEnd = endOfLast(data, '\n', source);
    while (target > source) {
        const std::size_t lineBreak = std::max(carriageReturnEnd, lineFeedEnd) - 1;
        // Read before writing: the last CR LF written may land on these bytes.
        const bool lineFeed = data[lineBreak] == '\n';
        const bool pair = lineFeed && lineBreak > 0 && data[lineBreak - 1] == '\r';
        const std::size_t run = source - lineBreak - 1;
        target -= run;
        std::memmove(data + target, data + lineBreak + 1, run);
        target -= 2;
        std::memcpy(data + target, "\r\n", 2);
        source = pair ? lineBreak - 1 : lineBreak;
        if (lineFeed)
            lineFeedEnd = endOfLast(data, '\n', source);
        if (!lineFeed || pair)
            carriageReturnEnd = endOfLast(data, '\r', source);
    }
}

void normalizeLineBreaks(std::string& bytes)
{
    const std::size_t size = bytes.size();
    const std::size_t added = countLoneLineBreaks(bytes);
    if (added == 0)
        return;
    bytes.resize(size + added);
    spreadLineBreaks(bytes.data(), size, added);
}

std::string normalizePastedText(std::string text)
{
    text.resize(std::min(text.find('\0'), text.size()));
    normalizeLineBreaks(text);
    return text;
}

#include "LineBreaks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isLineBreak(char byte)
{
    return byte == '\r' || byte == '\n';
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

// Spreads from the back, a run of ordinary bytes at a time, finding CR and LF
// a vector of bytes at a time; everything before the first lone break stays
// where it is. Bytes are read before anything is written over them.
void spreadLineBreaks(char* data, std::size_t size, std::size_t added)
{
    std::size_t source = size;
    std::size_t target = size + added;
    // byte: a CR or LF at or above source has been moved already (the CR of a pair).
    const auto spreadAt = [&](std::size_t byte) {
        if (byte >= source)
            return;
        const bool pair = data[byte] == '\n' && byte > 0 && data[byte - 1] == '\r';
        const std::size_t run = source - byte - 1;
        target -= run;
        std::memmove(data + target, data + byte + 1, run);
        target -= 2;
        std::memcpy(data + target, "\r\n", 2);
        source = pair ? byte - 1 : byte;
    };
    std::size_t whole = size;
#if defined(__SSE2__)
    whole = size / 16 * 16;
#endif
    for (std::size_t byte = size; byte-- > whole && target > source;) {
        if (isLineBreak(data[byte]))
            spreadAt(byte);
    }
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (std::size_t group = whole; group > 0 && target > source; group -= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + group - 16));
        auto breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, carriageReturn), _mm_cmpeq_epi8(chunk, lineFeed))));
        while (breaks != 0 && target > source) {
            const int highest = 31 - __builtin_clz(breaks);
            spreadAt(group - 16 + static_cast<std::size_t>(highest));
            breaks &= ~(1u << highest);
        }
    }
#endif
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

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Line-break normalisation, as a file is loaded and as the clipboard's text
// is pasted: CR LF stays; a lone CR and a lone LF each become CR LF; every
// other byte, NUL included, is kept.

// How many bytes normalising adds: one for each lone CR or lone LF. A CR at
// the very end counts as lone.
std::size_t countLoneLineBreaks(std::string_view bytes);

// Normalises bytes[0, size) in place into bytes[0, size + added), where added
// is what countLoneLineBreaks gave for them.
void spreadLineBreaks(char* bytes, std::size_t size, std::size_t added);

void normalizeLineBreaks(std::string& bytes);

// The text as the control takes it from the clipboard: up to its first NUL, normalised.
std::string normalizePastedText(std::string text);

// For a reader that wraps as it goes. Calls visit(offset) for the CR of each
// CR LF in bytes[0, size), in order, up to the first lone CR or LF, and gives
// that one's offset (size when there is none). A CR at the very end counts
// as lone. The byte before bytes is no CR.
template <typename Visit>
std::size_t visitPairsUpToLoneBreak(const char* bytes, std::size_t size, Visit visit)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    // Byte i + 16 tells whether the chunk's last CR has its LF.
    for (; i + 17 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const auto carriageReturns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturn)));
        const auto lineFeeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
        if ((carriageReturns | lineFeeds) == 0)
            continue;
        // A CR at the previous chunk's end had its LF, or it would have been lone.
        const unsigned before = i > 0 && bytes[i - 1] == '\r' ? 1u : 0u;
        const unsigned after = bytes[i + 16] == '\n' ? 1u << 16 : 0u;
        const unsigned pairs = carriageReturns & ((lineFeeds | after) >> 1);
        const unsigned lone = (carriageReturns & ~pairs) | (lineFeeds & ~((carriageReturns << 1) | before));
        const unsigned visited = lone == 0 ? pairs : pairs & ((1u << __builtin_ctz(lone)) - 1);
        for (unsigned left = visited; left != 0; left &= left - 1)
            visit(i + static_cast<std::size_t>(__builtin_ctz(left)));
        if (lone != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(lone));
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 == size || bytes[i + 1] != '\n')
                return i;
            visit(i);
            ++i;
        } else if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            return i;
        }
    }
    return size;
}

// Copies from[0, size) to out[0, room) with each lone CR and LF turned into
// CR LF, as spreadLineBreaks does in place, and calls visit(offset) for the CR
// of every CR LF written, counted from out, once both its bytes are there.
// Stops at the first lone break that would leave too little room for the
// rest. out may lie before from in the same buffer, with room reaching to
// from's end: writing then never overtakes reading. Gives how many bytes were
// read and written.
struct SpreadCopy {
    std::size_t read;
    std::size_t written;
};

template <typename Visit>
SpreadCopy copySpreadingLineBreaks(const char* from, std::size_t size, char* out, std::size_t room, Visit visit)
{
    char* const first = out;
    // Room left beyond what the rest of from needs as it is; each lone break takes one.
    std::size_t spare = room - std::min(room, size);
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
#endif
    std::size_t i = 0;
#if defined(__SSE2__)
    const auto trailing = [&] {
        return reinterpret_cast<std::uintptr_t>(from + i) - reinterpret_cast<std::uintptr_t>(out);
    };
    // A chunk at a time, so that no step waits for where the last break was.
    // The chunk is stored whole; after each lone break, written as CR LF, the
    // rest is stored again from the input. Stores reach at most 48 bytes past
    // out: with that much spare they stay within the room, and in one buffer
    // below the chunk, as out then trails it by the spare. The 16 bytes after
    // the chunk are read for a CR at its end.
    unsigned before = 0;  // the last chunk ended in the CR of a pair; its LF is written
    while (i + 32 <= size && spare >= 48) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
        const auto carriageReturns = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturn)));
        const auto lineFeeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
        if ((carriageReturns | lineFeeds) == 0) {
            before = 0;
            i += 16;
            out += 16;
            continue;
        }
        const unsigned after = from[i + 16] == '\n' ? 1u << 16 : 0u;
        const unsigned pairs = carriageReturns & ((lineFeeds | after) >> 1);
        const unsigned lone = (carriageReturns & ~pairs) | (lineFeeds & ~((carriageReturns << 1) | before));
        std::size_t added = 0;
        for (unsigned left = pairs | lone; left != 0; left &= left - 1) {
            const auto at = static_cast<std::size_t>(__builtin_ctz(left));
            char* const written = out + at + added;
            written[0] = '\r';
            written[1] = '\n';  // a pair's LF too, for one at the chunk's end
            if ((lone & (1u << at)) != 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(written + 2),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + at + 1)));
                ++added;
            }
            visit(static_cast<std::size_t>(written - first));
        }
        spare -= added;
        before = pairs >> 15;
        i += 16;
        out += 16 + added;
    }
    if (before != 0) {  // the LF of a pair already written and visited
        ++i;
        ++out;
    }
#endif
    while (i < size) {
#if defined(__SSE2__)
        if (i + 16 <= size) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const auto breaks = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(chunk, carriageReturn), _mm_cmpeq_epi8(chunk, lineFeed))));
            const std::size_t ordinary = breaks == 0 ? 16 : static_cast<std::size_t>(__builtin_ctz(breaks));
            // The whole chunk where that cannot reach bytes still to be read;
            // what lies past a break is written again.
            if (trailing() >= 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
            else
                std::copy(from + i, from + i + ordinary, out);
            i += ordinary;
            out += ordinary;
            if (breaks == 0)
                continue;
        } else
#endif
        {
            if (from[i] != '\r' && from[i] != '\n') {
                *out++ = from[i++];
                continue;
            }
        }
        if (from[i] == '\r' && i + 1 < size && from[i + 1] == '\n') {
            i += 2;
        } else if (spare > 0) {
            --spare;
            ++i;
        } else {
            break;
        }
        out[0] = '\r';
        out[1] = '\n';
        visit(static_cast<std::size_t>(out - first));
        out += 2;
    }
    return {i, static_cast<std::size_t>(out - first)};
}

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

#if defined(__SSE2__)
namespace linebreaks {

// Bit i is set where byte i of the chunk is a CR, or an LF.
struct ChunkBreaks {
    unsigned carriageReturns;
    unsigned lineFeeds;
};

inline ChunkBreaks breaksIn(__m128i chunk)
{
    return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')))),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))))};
}

// Of a chunk's breaks, the CRs of CR LF pairs and the lone CRs and LFs.
// lineFeedAfter: the byte after the chunk is an LF; pairBefore: a CR before
// the chunk has its LF at the chunk's start.
struct ChunkPairs {
    unsigned pairs;
    unsigned lone;
};

inline ChunkPairs pairsIn(ChunkBreaks breaks, bool lineFeedAfter, bool pairBefore)
{
    const unsigned pairs = breaks.carriageReturns & ((breaks.lineFeeds | unsigned{lineFeedAfter} << 16) >> 1);
    return {pairs, (breaks.carriageReturns & ~pairs)
                       | (breaks.lineFeeds & ~((breaks.carriageReturns << 1) | unsigned{pairBefore}))};
}

}  // namespace linebreaks
#endif

// For a reader that wraps as it goes. Calls visit(offset) for the CR of each
// CR LF in bytes[0, size), in order, up to the first lone CR or LF, and gives
// that one's offset (size when there is none). A CR at the very end counts
// as lone. The byte before bytes is no CR.
template <typename Visit>
std::size_t visitPairsUpToLoneBreak(const char* bytes, std::size_t size, Visit visit)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Byte i + 16 tells whether the chunk's last CR has its LF.
    for (; i + 17 <= size; i += 16) {
        const linebreaks::ChunkBreaks breaks = linebreaks::breaksIn(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
        if ((breaks.carriageReturns | breaks.lineFeeds) == 0)
            continue;
        // A CR at the previous chunk's end had its LF, or it would have been lone.
        const auto [pairs, lone] = linebreaks::pairsIn(breaks, bytes[i + 16] == '\n', i > 0 && bytes[i - 1] == '\r');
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
    std::size_t i = 0;
#if defined(__SSE2__)
    // A chunk at a time, so that no step waits for where the last break was.
    // The chunk is stored whole; after each lone break, written as CR LF, the
    // rest is stored again from the input. Stores reach at most 48 bytes past
    // out: with that much spare they stay within the room, and in one buffer
    // below the chunk, as out then trails it by the spare. The 16 bytes after
    // the chunk are read for a CR at its end.
    bool before = false;  // the last chunk ended in the CR of a pair; its LF is written
    while (i + 32 <= size && spare >= 48) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk);
        const linebreaks::ChunkBreaks breaks = linebreaks::breaksIn(chunk);
        if ((breaks.carriageReturns | breaks.lineFeeds) == 0) {
            before = false;
            i += 16;
            out += 16;
            continue;
        }
        const auto [pairs, lone] = linebreaks::pairsIn(breaks, from[i + 16] == '\n', before);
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
        before = (pairs >> 15) != 0;
        i += 16;
        out += 16 + added;
    }
    if (before) {  // the LF of a pair already written and visited
        ++i;
        ++out;
    }
#endif
    while (i < size) {
#if defined(__SSE2__)
        if (i + 16 <= size) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const linebreaks::ChunkBreaks found = linebreaks::breaksIn(chunk);
            const unsigned breaks = found.carriageReturns | found.lineFeeds;
            const std::size_t ordinary = breaks == 0 ? 16 : static_cast<std::size_t>(__builtin_ctz(breaks));
            // The whole chunk where that cannot reach bytes still to be read;
            // what lies past a break is written again.
            if (reinterpret_cast<std::uintptr_t>(from + i) - reinterpret_cast<std::uintptr_t>(out) >= 16)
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

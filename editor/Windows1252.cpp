#include "Windows1252.h"

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace windows1252 {
namespace {

// 0x80..0x9F; zero where Windows-1252 has no character.
constexpr std::array<char16_t, 32> upperControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr char32_t codePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F && upperControlRange[byte - 0x80] != 0)
        return upperControlRange[byte - 0x80];
    return byte;
}

struct Utf8Bytes {
    unsigned char length;
    std::array<char, 3> bytes;
};

// Every byte's UTF-8 and UTF-16, and the byte of every code unit below
// 0x2200 (the highest Windows-1252 has is U+2122), so that converting costs a
// look-up per character.
constexpr std::array<Utf8Bytes, 256> utf8OfByte = [] {
    std::array<Utf8Bytes, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t codePoint = codePointOf(static_cast<unsigned char>(byte));
        Utf8Bytes& entry = table[static_cast<std::size_t>(byte)];
        if (codePoint < 0x80) {
            entry = {1, {static_cast<char>(codePoint), 0, 0}};
        } else if (codePoint < 0x800) {
            entry = {2, {static_cast<char>(0xC0 | (codePoint >> 6)), static_cast<char>(0x80 | (codePoint & 0x3F)), 0}};
        } else {
            entry = {3,
                     {static_cast<char>(0xE0 | (codePoint >> 12)), static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (codePoint & 0x3F))}};
        }
    }
    return table;
}();

constexpr std::array<char16_t, 256> utf16OfByte = [] {
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[static_cast<std::size_t>(byte)] = static_cast<char16_t>(codePointOf(static_cast<unsigned char>(byte)));
    return table;
}();

constexpr char16_t firstUnitWithoutByte = 0x2200;

constexpr std::array<unsigned char, firstUnitWithoutByte> byteOfUnit = [] {
    std::array<unsigned char, firstUnitWithoutByte> table{};
    table.fill('?');
    for (int byte = 0; byte < 256; ++byte)
        table[codePointOf(static_cast<unsigned char>(byte))] = static_cast<unsigned char>(byte);
    return table;
}();

bool isPairAt(std::string_view bytes, std::size_t at)
{
    return bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
}

// Calls plain(from, to) for the runs of bytes that are neither a CR nor
// above 0x7F, where the machine finds them 16 bytes a step, and single(at)
// for every other byte (every byte where it cannot), in order.
template <typename Plain, typename Single>
void forEachRun(std::string_view bytes, Plain plain, Single single)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    for (; at + 16 <= bytes.size(); at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        auto special = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(chunk, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')))));
        std::size_t from = at;
        for (; special != 0; special &= special - 1) {
            const std::size_t next = at + static_cast<std::size_t>(__builtin_ctz(special));
            if (next > from)
                plain(from, next);
            single(next);
            from = next + 1;
        }
        if (from < at + 16)
            plain(from, at + 16);
    }
#else
    (void)plain;
#endif
    for (; at < bytes.size(); ++at)
        single(at);
}

struct Decoded {
    char32_t codePoint;
    std::size_t length;  // 0: not a valid sequence
};

// Needs at to be inside text. Success shows in the length and not in the code point, since a NUL
// byte decodes to code point 0 with length 1.
Decoded decodeUtf8(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    // Leads 0x80..0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and
    // those above 0xF4 would pass 0x10FFFF.
    if (lead < 0x80) {
        return {lead, 1};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the text is invalid; checking here keeps the loop from
    // reading past it.
    if (at + length > text.size())
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The lead byte alone does not rule these out: E0 80 80 is an overlong 0, ED A0 80 is the
    // surrogate 0xD800, and F4 90 80 80 gives 0x110000.
    if (codePoint < smallest || surrogate || codePoint > 0x10FFFF)
        return {0, 0};
    return {codePoint, length};
}

}  // namespace

char32_t toCodePoint(unsigned char byte)
{
    return utf16OfByte[byte];
}

unsigned char fromCodePoint(char32_t codePoint)
{
    return codePoint < firstUnitWithoutByte ? byteOfUnit[codePoint] : '?';
}

std::string toUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const Utf8Bytes& utf8 = utf8OfByte[static_cast<unsigned char>(byte)];
        out.append(utf8.bytes.data(), utf8.length);
    }
    return out;
}

std::string fromUtf8(std::string_view utf8)
{
    std::string out;
    // Each step reads at least one byte and writes exactly one, so this is enough for the whole
    // result.
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const Decoded decoded = decodeUtf8(utf8, at);
        if (decoded.length == 0) {
            out += '?';
            ++at;
        } else {
            out += static_cast<char>(fromCodePoint(decoded.codePoint));
            at += decoded.length;
        }
    }
    return out;
}

namespace {

// Both UTF-16 conversions in one: Pasted stops at the first NUL and makes
// each lone CR and LF a CR LF. Every unit read gives at most two bytes, so
// out may be the units' own storage: a byte lands on a unit already read.
template <bool Pasted>
std::size_t convertUnits(std::u16string_view utf16, char* out)
{
    const char16_t* units = utf16.data();
    const std::size_t size = utf16.size();
    std::size_t written = 0;
    std::size_t at = 0;
    auto single = [&] {
        const char16_t unit = units[at++];
        if constexpr (Pasted) {
            if (unit == 0)
                return false;
            if (unit == u'\r' || unit == u'\n') {
                if (unit == u'\r' && at < size && units[at] == u'\n')
                    ++at;
                out[written++] = '\r';
                out[written++] = '\n';
                return true;
            }
        }
        if (unit < firstUnitWithoutByte) {
            out[written++] = static_cast<char>(byteOfUnit[unit]);
            return true;
        }
        // A surrogate pair is beyond Windows-1252 like every character outside the basic plane.
        if (unit >= 0xD800 && unit <= 0xDBFF && at < size && units[at] >= 0xDC00 && units[at] <= 0xDFFF)
            ++at;
        out[written++] = '?';
        return true;
    };
#if defined(__SSE2__)
    // The units that are their own byte: U+0000 to U+007F and U+00A0 to
    // U+00FF (Latin-1 but C1), for a paste not NUL, CR or LF.
    const auto plainIn = [](__m128i chunk) {
        const __m128i latin1 = _mm_cmpeq_epi16(_mm_and_si128(chunk, _mm_set1_epi16(static_cast<short>(0xFF00))),
                                               _mm_setzero_si128());
        const __m128i c1 = _mm_cmpeq_epi16(_mm_and_si128(chunk, _mm_set1_epi16(static_cast<short>(0xFFE0))),
                                           _mm_set1_epi16(0x80));
        __m128i plain = _mm_andnot_si128(c1, latin1);
        if constexpr (Pasted) {
            const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi16(chunk, _mm_set1_epi16('\r')),
                                                _mm_cmpeq_epi16(chunk, _mm_set1_epi16('\n')));
            plain = _mm_andnot_si128(_mm_or_si128(breaks, _mm_cmpeq_epi16(chunk, _mm_setzero_si128())), plain);
        }
        return static_cast<unsigned>(_mm_movemask_epi8(plain));
    };
    while (at + 8 <= size) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
        const unsigned plainUnits = plainIn(chunk);
        // Two plain chunks go at once: their 16 bytes land on units already read.
        if (plainUnits == 0xFFFF && at + 16 <= size) {
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at + 8));
            if (plainIn(next) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + written), _mm_packus_epi16(chunk, next));
                at += 16;
                written += 16;
                continue;
            }
        }
        if (plainUnits == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + written), _mm_packus_epi16(chunk, chunk));
            at += 8;
            written += 8;
            continue;
        }
        // The plain units before the first other one are stored whole where
        // all 8 bytes land on units already read, then that one goes alone.
        if (written + 8 <= 2 * at) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + written), _mm_packus_epi16(chunk, chunk));
            const auto leading = static_cast<std::size_t>(__builtin_ctz(~plainUnits)) / 2;
            at += leading;
            written += leading;
            if (!single())
                return written;
            continue;
        }
        for (const std::size_t end = at + 8; at < end;) {
            if (!single())
                return written;
        }
    }
#endif
    while (at < size) {
        if (!single())
            return written;
    }
    return written;
}

}  // namespace

std::string fromUtf16(std::u16string_view utf16)
{
    std::string out(utf16.size() + utf16.size() / 16 + 16, '\0');
    out.resize(convertUnits<false>(utf16, out.data()));
    return out;
}

std::size_t fromPastedUtf16(std::u16string_view utf16, char* out)
{
    return convertUnits<true>(utf16, out);
}

namespace {

// The length with LF breaks: one less for each CR LF and, for UTF-8, what
// each byte above 0x7F adds. The bytes are counted 16 a step where SSE2 is,
// without a branch but for the rare 0x80..0x9F: a large copy is counted
// before its first piece goes to another program.
template <bool Utf8>
std::size_t lengthWithLineFeeds(std::string_view bytes)
{
    std::size_t length = bytes.size();
    std::size_t at = 0;
#if defined(__SSE2__)
    const char* const data = bytes.data();
    const __m128i zero = _mm_setzero_si128();
    // at + 16 < size: the byte after each one is read too.
    while (at + 16 < bytes.size()) {
        // Counters of up to 255 a byte, added up before they overflow.
        __m128i pairs = zero;
        __m128i above = zero;
        for (int step = 0; step < 255 && at + 16 < bytes.size(); ++step, at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 1));
            pairs = _mm_sub_epi8(pairs, _mm_and_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')),
                                                      _mm_cmpeq_epi8(next, _mm_set1_epi8('\n'))));
            if constexpr (Utf8) {
                above = _mm_sub_epi8(above, _mm_cmplt_epi8(chunk, zero));
                // 0x80..0x9F, as signed bytes below -96: some give three bytes.
                for (auto upper = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(chunk, _mm_set1_epi8(-96))));
                     upper != 0; upper &= upper - 1) {
                    const auto byte = static_cast<unsigned char>(
                        data[at + static_cast<unsigned>(__builtin_ctz(upper))]);
                    length += utf8OfByte[byte].length - 2u;
                }
            }
        }
        const __m128i pairSums = _mm_sad_epu8(pairs, zero);
        const __m128i aboveSums = _mm_sad_epu8(above, zero);
        length -= static_cast<std::size_t>(_mm_cvtsi128_si32(pairSums) + _mm_extract_epi16(pairSums, 4));
        length += static_cast<std::size_t>(_mm_cvtsi128_si32(aboveSums) + _mm_extract_epi16(aboveSums, 4));
    }
#endif
    for (; at < bytes.size(); ++at) {
        if (isPairAt(bytes, at))
            --length;
        else if constexpr (Utf8)
            length += utf8OfByte[static_cast<unsigned char>(bytes[at])].length - 1u;
    }
    return length;
}

}  // namespace

std::size_t utf8LengthWithLineFeeds(std::string_view bytes)
{
    return lengthWithLineFeeds<true>(bytes);
}

std::size_t utf16LengthWithLineFeeds(std::string_view bytes)
{
    return lengthWithLineFeeds<false>(bytes);
}

namespace {

// Plain runs are copied as they are; writeByte(byte, out) writes any other
// byte and returns where its output ends. A CR LF's CR is left out.
template <typename WriteByte>
std::size_t toBytesWithLineFeeds(std::string_view bytes, char* out, WriteByte writeByte)
{
    char* const start = out;
    forEachRun(
        bytes,
        [&](std::size_t from, std::size_t to) {
            std::memcpy(out, bytes.data() + from, to - from);
            out += to - from;
        },
        [&](std::size_t at) {
            if (!isPairAt(bytes, at))
                out = writeByte(static_cast<unsigned char>(bytes[at]), out);
        });
    return static_cast<std::size_t>(out - start);
}

}  // namespace

std::size_t toUtf8WithLineFeeds(std::string_view bytes, char* out)
{
    return toBytesWithLineFeeds(bytes, out, [](unsigned char byte, char* to) {
        const Utf8Bytes& utf8 = utf8OfByte[byte];
        std::memcpy(to, utf8.bytes.data(), utf8.length);
        return to + utf8.length;
    });
}

std::size_t toLatin1WithLineFeeds(std::string_view bytes, char* out)
{
    return toBytesWithLineFeeds(bytes, out, [](unsigned char byte, char* to) {
        const char16_t unit = utf16OfByte[byte];
        *to = unit <= 0xFF ? static_cast<char>(unit) : '?';
        return to + 1;
    });
}

void toUtf16WithLineFeeds(std::string_view bytes, char16_t* out)
{
    forEachRun(
        bytes,
        [&](std::size_t from, std::size_t to) {
#if defined(__SSE2__)
            if (to - from == 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + from));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(chunk, _mm_setzero_si128()));
                out += 16;
                return;
            }
#endif
            for (std::size_t i = from; i < to; ++i)
                *out++ = static_cast<unsigned char>(bytes[i]);
        },
        [&](std::size_t at) {
            if (!isPairAt(bytes, at))
                *out++ = utf16OfByte[static_cast<unsigned char>(bytes[at])];
        });
}

}  // namespace windows1252

/*
 * Converts by way of single code points: bytes go through toCodePoint and are then encoded as
 * UTF-8, while UTF-8 and UTF-16 are decoded first and then narrowed by fromCodePoint. One table
 * serves both directions for 0x80..0x9F, by index one way and by search the other. Bad input never
 * stops a conversion; it leaves '?' in the result.
 */
#include "Windows1252.h"

#include <array>
#include <cstddef>

namespace windows1252 {
namespace {

// 0x80..0x9F; zero where Windows-1252 has no character.
constexpr std::array<char16_t, 32> upperControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Three bytes are enough, as the largest code point toCodePoint gives is 0x2122. For example,
// 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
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
    // Byte 0x80 gives 0x20AC, while 0x81 has a zero entry and falls through to 0x81 itself.
    if (byte >= 0x80 && byte <= 0x9F && upperControlRange[byte - 0x80] != 0)
        return upperControlRange[byte - 0x80];
    return byte;
}

unsigned char fromCodePoint(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    // A C1 code point keeps its value only where the table has a gap. 0x81 stays 0x81, but 0x80
    // becomes '?', because that byte would read back as 0x20AC.
    if (codePoint >= 0x80 && codePoint <= 0x9F)
        return upperControlRange[codePoint - 0x80] == 0 ? static_cast<unsigned char>(codePoint) : '?';
    for (std::size_t i = 0; i < upperControlRange.size(); ++i) {
        // The index is the byte's distance from 0x80: 0x2122 is found at 25 and gives 0x99.
        if (upperControlRange[i] != 0 && upperControlRange[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
}

std::string toUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes)
        appendUtf8(out, toCodePoint(static_cast<unsigned char>(byte)));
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

std::string fromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size() + utf16.size() / 16 + 16);
    for (std::size_t at = 0; at < utf16.size(); ++at) {
        const char16_t unit = utf16[at];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00
                          && utf16[at + 1] <= 0xDFFF;
        if (pair)
            ++at;  // beyond Windows-1252 like every character outside the basic plane
        // After a pair, unit is still its high half, so the pair and a lone surrogate both end up
        // as one '?'.
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        out += static_cast<char>(surrogate ? '?' : fromCodePoint(unit));
    }
    return out;
}

}  // namespace windows1252

#pragma once

#include <string>
#include <string_view>

// Conversion between the text's Windows-1252 bytes and Unicode. The five bytes
// without a Windows-1252 character (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the
// C1 code point of the same value, so every byte survives a round trip.
namespace windows1252 {

char32_t toCodePoint(unsigned char byte);

// The byte for a code point; '?' for a character Windows-1252 does not have.
unsigned char fromCodePoint(char32_t codePoint);

std::string toUtf8(std::string_view bytes);

// Invalid UTF-8 becomes one '?' per offending byte.
std::string fromUtf8(std::string_view utf8);

// A lone surrogate becomes one '?'. The result keeps some room to grow, for
// the line breaks that normalising a pasted text adds.
std::string fromUtf16(std::u16string_view utf16);

}  // namespace windows1252

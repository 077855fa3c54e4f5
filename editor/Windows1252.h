#pragma once

#include <cstddef>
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
// A paste: the characters up to the first NUL into out, each lone CR and
// lone LF made CR LF, as normalizePastedText does. out has room for twice
// utf16.size() bytes and may be utf16's own storage: no byte is written
// before the units it overwrites are read. Gives the count of bytes written.
std::size_t fromPastedUtf16(std::u16string_view utf16, char* out);

// For the clipboard, where programs here expect LF breaks: the text with the
// CR of each CR LF left out, as UTF-8 or UTF-16. The lengths come first, so
// that the result can be made at its size. Latin-1 is as long as UTF-16 and
// has '?' for the characters beyond it (those of 0x80..0x9F), as Qt makes it.
// The conversions give the count written, so a text can also be converted
// piece by piece, if no piece ends between the CR and LF of a pair.
std::size_t utf8LengthWithLineFeeds(std::string_view bytes);
std::size_t utf16LengthWithLineFeeds(std::string_view bytes);
std::size_t toUtf8WithLineFeeds(std::string_view bytes, char* out);
std::size_t toLatin1WithLineFeeds(std::string_view bytes, char* out);
void toUtf16WithLineFeeds(std::string_view bytes, char16_t* out);

}  // namespace windows1252

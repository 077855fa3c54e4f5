/*
 * Checks the conversions between Windows-1252 bytes and code points, UTF-8 and UTF-16. A table
 * gives single bytes in both directions, one test sends all 256 byte values to UTF-8 and back, and
 * the others also fix what becomes of input that has no byte of its own: question marks stand in
 * for it.
 */
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Windows1252, bytesMapToCodePoints)
{
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the code points of the same number, so that these
    // bytes too survive a round trip.
    for (const Case& c :
         {Case{0x41, U'A'}, Case{0x0D, 0x0D}, Case{0x80, U'€'}, Case{0x8A, U'Š'}, Case{0x91, U'‘'}, Case{0x99, U'™'},
          Case{0x9F, U'Ÿ'}, Case{0xA0, 0xA0}, Case{0xC4, U'Ä'}, Case{0xDF, U'ß'}, Case{0xFF, U'ÿ'}, Case{0x81, 0x81},
          Case{0x8D, 0x8D}, Case{0x8F, 0x8F}, Case{0x90, 0x90}, Case{0x9D, 0x9D}}) {
        EXPECT_EQ(windows1252::toCodePoint(c.byte), c.codePoint) << int(c.byte);
        EXPECT_EQ(windows1252::fromCodePoint(c.codePoint), c.byte) << int(c.byte);
    }
}

TEST(Windows1252, everyByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(windows1252::fromUtf8(windows1252::toUtf8(all)), all);
}

TEST(Windows1252, utf8Conversion)
{
    EXPECT_EQ(windows1252::toUtf8("Gr\xFC\xDF \x80"), "Grüß €");
    struct Case {
        std::string utf8;
        std::string bytes;
    };
    // A well-formed character without a byte gives one question mark however long it is, while the
    // overlong and surrogate forms give one for each byte. "\x80" is split from "5 " because the
    // hex escape would otherwise take in the 5.
    for (const Case& c : {Case{"Länge", "L\xE4nge"},
                          Case{"€5 … ‰", "\x80"
                                         "5 \x85 \x89"},
                          Case{"日本", "??"},            // not in Windows-1252
                          Case{"a😀b", "a?b"},           // four-byte sequence
                          Case{"\xC2\x80", "?"},         // C1 control 0x80 has no byte: 0x80 is the euro sign
                          Case{"a\xFF"
                               "b",
                               "a?b"},      // invalid byte
                          Case{"\xC3", "?"},             // cut off sequence
                          Case{"\xC0\xAF", "??"},        // overlong form
                          Case{"\xED\xA0\x80", "???"}})  // surrogate
        EXPECT_EQ(windows1252::fromUtf8(c.utf8), c.bytes) << c.utf8;
}

TEST(Windows1252, utf16ConversionAgreesWithUtf8)
{
    struct Case {
        std::u16string utf16;
        std::string bytes;
    };
    // The lone surrogate is split from "b", which is a hex digit that the escape would otherwise
    // take in.
    for (const Case& c :
         {Case{u"L\u00E4nge \u20AC", "L\xE4nge \x80"}, Case{u"\u65E5\u672C", "??"},
          Case{u"a\U0001F600b", "a?b"},                 // a surrogate pair is one character
          Case{std::u16string(u"a\xD800"
                              "b"),
               "a?b"},  // lone surrogates
          Case{std::u16string(u"\xDC00"), "?"}, Case{u"\u0081\u0080", "\x81?"},  // C1 controls as in fromUtf8
          Case{u"", ""}})
        EXPECT_EQ(windows1252::fromUtf16(c.utf16), c.bytes);
}

}  // namespace

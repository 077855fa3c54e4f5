#include "Windows1252.h"

#include "LineBreaks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace {

// Every byte of 0x80..0x9F, where Windows-1252 differs from Latin-1; the five
// it leaves unassigned stand for the C1 control of their value.
constexpr struct {
    unsigned char byte;
    char16_t unit;
} byteTable[] = {
    {0x00, 0x0000}, {0x0A, 0x000A}, {0x0D, 0x000D}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
    {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6},
    {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F},
    {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013},
    {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
    {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xC4, u'Ä'},   {0xDF, u'ß'},   {0xFF, u'ÿ'},
};

// Characters Windows-1252 has no byte for.
constexpr char16_t unmapped[] = {0x0080, 0x0084, 0x009F, 0x0100, 0x0153 + 1, 0x20AB, 0x2121,
                                 0x2123, 0x21FF, 0x2200, 0x3000, 0xFFFD,     0xFFFF};

TEST(Windows1252, bytesMapToCodePoints)
{
    for (const auto& c : byteTable) {
        EXPECT_EQ(windows1252::toCodePoint(c.byte), c.unit) << int(c.byte);
        EXPECT_EQ(windows1252::fromCodePoint(c.unit), c.byte) << int(c.byte);
    }
    for (const char16_t unit : unmapped)
        EXPECT_EQ(windows1252::fromCodePoint(unit), '?') << int(unit);
}

// Each character alone and among plain ones, at every place of the 8 and 16
// unit steps the conversions take, against one character at a time.
TEST(Windows1252, everyConversionAgreesAtEveryPlace)
{
    for (const auto& c : byteTable) {
        for (std::size_t before = 0; before < 20; ++before) {
            for (const std::size_t after : {0, 1, 7, 16}) {
                const std::string bytes = std::string(before, 'a') + static_cast<char>(c.byte)
                                          + std::string(after, 'z');
                std::u16string utf16 = std::u16string(before, u'a') + c.unit + std::u16string(after, u'z');
                EXPECT_EQ(windows1252::fromUtf16(utf16), bytes) << int(c.byte) << " after " << before;
                const std::string utf8 = windows1252::toUtf8(bytes);
                EXPECT_EQ(windows1252::fromUtf8(utf8), bytes) << int(c.byte);

                EXPECT_EQ(windows1252::utf16LengthWithLineFeeds(bytes), utf16.size());
                std::u16string toUtf16(utf16.size(), u'-');
                windows1252::toUtf16WithLineFeeds(bytes, toUtf16.data());
                EXPECT_EQ(toUtf16, utf16) << int(c.byte) << " after " << before;
                ASSERT_EQ(windows1252::utf8LengthWithLineFeeds(bytes), utf8.size());
                std::string toUtf8(utf8.size(), '-');
                EXPECT_EQ(windows1252::toUtf8WithLineFeeds(bytes, toUtf8.data()), utf8.size());
                EXPECT_EQ(toUtf8, utf8) << int(c.byte) << " after " << before;
                // Latin-1 as Qt makes it of the Unicode: '?' beyond U+00FF.
                std::string latin1(utf16.size(), '-');
                EXPECT_EQ(windows1252::toLatin1WithLineFeeds(bytes, latin1.data()), utf16.size());
                const char expectedByte = c.unit <= 0xFF ? static_cast<char>(c.unit) : '?';
                EXPECT_EQ(latin1, std::string(before, 'a') + expectedByte + std::string(after, 'z')) << int(c.byte);

                // A paste, in place, into the units' own storage.
                auto* storage = reinterpret_cast<char*>(utf16.data());
                const std::size_t written = windows1252::fromPastedUtf16(utf16, storage);
                EXPECT_EQ(std::string(storage, written), normalizePastedText(bytes));
            }
        }
    }
    for (const char16_t unit : unmapped) {
        for (std::size_t before = 0; before < 20; ++before) {
            const std::u16string utf16 = std::u16string(before, u'b') + unit + u"c";
            EXPECT_EQ(windows1252::fromUtf16(utf16), std::string(before, 'b') + "?c") << int(unit);
        }
    }
}

// A paste converted in place: lone CRs and LFs become CR LF, also right
// after a plain step or at the end, and a NUL ends the text.
TEST(Windows1252, pastesNormaliseInPlace)
{
    std::mt19937 random(5);
    const std::u16string pieces[] = {u"\r",     u"\n",     u"\r\n",       u"\n\r",  std::u16string(1, u'\0'),
                                     u"\u00E4", u"\u20AC", u"\U0001F600", u"plain", u"eight ch",
                                     u"\u4E2D"};
    for (int round = 0; round < 2000; ++round) {
        std::u16string utf16;
        for (int piece = std::uniform_int_distribution<int>(0, 12)(random); piece > 0; --piece)
            utf16 += pieces[random() % std::size(pieces)];
        const std::string expected = normalizePastedText(windows1252::fromUtf16(utf16));
        std::u16string storage = utf16;
        auto* bytes = reinterpret_cast<char*>(storage.data());
        const std::size_t written = windows1252::fromPastedUtf16(storage, bytes);
        ASSERT_EQ(std::string(bytes, written), expected) << testing::PrintToString(windows1252::toUtf8(expected));
    }
}

// The clipboard's LF breaks: the CR of each CR LF goes, also where a pair
// straddles a step; a lone CR or LF stays.
TEST(Windows1252, lineFeedsForTheClipboard)
{
    for (std::size_t before = 0; before < 34; ++before) {
        for (const std::string& tail : {std::string("\r\nx"), std::string("\r\n"), std::string("\rx\n\x80"),
                                        std::string("\r"), std::string("\r\r\n\n")}) {
            const std::string bytes = std::string(before, 'q') + tail + std::string(before % 17, 'q');
            std::string lineFeeds;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (bytes.compare(i, 2, "\r\n") != 0)
                    lineFeeds += bytes[i];
            }
            const std::string utf8 = windows1252::toUtf8(lineFeeds);
            ASSERT_EQ(windows1252::utf8LengthWithLineFeeds(bytes), utf8.size());
            std::string out(utf8.size(), '-');
            EXPECT_EQ(windows1252::toUtf8WithLineFeeds(bytes, out.data()), utf8.size());
            EXPECT_EQ(out, utf8) << before;
            std::string latin1(lineFeeds.size(), '-');
            EXPECT_EQ(windows1252::toLatin1WithLineFeeds(bytes, latin1.data()), lineFeeds.size());
            for (std::size_t i = 0; i < latin1.size(); ++i) {
                const char32_t codePoint = windows1252::toCodePoint(static_cast<unsigned char>(lineFeeds[i]));
                EXPECT_EQ(latin1[i], codePoint <= 0xFF ? lineFeeds[i] : '?') << before;
            }
            ASSERT_EQ(windows1252::utf16LengthWithLineFeeds(bytes), lineFeeds.size());
            std::u16string units(lineFeeds.size(), u'-');
            windows1252::toUtf16WithLineFeeds(bytes, units.data());
            for (std::size_t i = 0; i < units.size(); ++i)
                EXPECT_EQ(units[i], windows1252::toCodePoint(static_cast<unsigned char>(lineFeeds[i]))) << before;
        }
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

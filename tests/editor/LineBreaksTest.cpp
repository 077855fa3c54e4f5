#include "LineBreaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

// The straightforward forward version to compare the in-place one against.
std::string referenceNormalization(std::string_view bytes)
{
    std::string result;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool cr = bytes[i] == '\r';
        const bool lf = bytes[i] == '\n';
        if (cr && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            result += "\r\n";
            ++i;
        } else if (cr || lf) {
            result += "\r\n";
        } else {
            result += bytes[i];
        }
    }
    return result;
}

std::string normalized(std::string_view bytes)
{
    std::string result(bytes);
    normalizeLineBreaks(result);
    return result;
}

TEST(NormalizeLineBreaks, turnsEveryLoneBreakIntoCrLf)
{
    const struct {
        std::string_view bytes;
        std::string_view normalized;
    } cases[] = {
        {"", ""},
        {"ohne Umbruch", "ohne Umbruch"},
        {"a\r\nb", "a\r\nb"},
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"\n", "\r\n"},
        {"\r", "\r\n"},
        {"\n\r", "\r\n\r\n"},
        {"\r\r\n", "\r\n\r\n"},
        {"\r\n\n", "\r\n\r\n"},
        {"a\r\n\r", "a\r\n\r\n"},
        {std::string_view("a\0\nb\0", 5), std::string_view("a\0\r\nb\0", 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalized(c.bytes), c.normalized) << testing::PrintToString(std::string(c.bytes));
}

TEST(NormalizeLineBreaks, agreesWithTheForwardVersionOnRandomBytes)
{
    std::mt19937 generator(4711);
    const char alphabet[] = {'a', '\r', '\n', '\0', '\xE4'};
    std::uniform_int_distribution<int> pick(0, 4);
    std::uniform_int_distribution<int> length(0, 300);
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        for (int i = length(generator); i > 0; --i)
            bytes += alphabet[pick(generator)];
        ASSERT_EQ(normalized(bytes), referenceNormalization(bytes)) << testing::PrintToString(bytes);
    }
}

TEST(NormalizePastedText, cutsAtNulAndNormalizes)
{
    struct Case {
        std::string in;
        std::string out;
    };
    for (const Case& c :
         {Case{"a\r\nb", "a\r\nb"}, Case{"a\nb", "a\r\nb"}, Case{"a\rb", "a\r\nb"}, Case{"\n\r", "\r\n\r\n"},
          Case{"\r\r\n", "\r\n\r\n"}, Case{"end\r", "end\r\n"}, Case{std::string("ab\0\ncd", 6), "ab"}, Case{"", ""}})
        EXPECT_EQ(normalizePastedText(c.in), c.out);
}

}  // namespace

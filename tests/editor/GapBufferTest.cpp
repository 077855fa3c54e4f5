#include "GapBuffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

std::string contents(const GapBuffer<char>& buffer)
{
    std::string out(static_cast<std::size_t>(buffer.size()), '\0');
    buffer.copyTo(0, buffer.size(), out.data());
    return out;
}

// Insertions and removals all over the buffer, far beyond its first
// allocation, compared with a plain string after every step.
TEST(GapBuffer, RandomEditsMatchAPlainString)
{
    std::mt19937 random(7);
    GapBuffer<char> buffer;
    std::string expected = "seed text";
    buffer.assign(expected.data(), static_cast<GapBuffer<char>::Offset>(expected.size()), 0);
    for (int step = 0; step < 4000; ++step) {
        const auto position = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
        if (random() % 3 != 0 || expected.size() < 10) {
            const std::string piece(std::uniform_int_distribution<std::size_t>(1, 40)(random),
                                    static_cast<char>('a' + step % 26));
            buffer.insert(static_cast<long>(position), piece.data(), static_cast<long>(piece.size()));
            expected.insert(position, piece);
        } else {
            const auto count = std::min<std::size_t>(expected.size() - position, random() % 30);
            buffer.erase(static_cast<long>(position), static_cast<long>(count));
            expected.erase(position, count);
        }
        ASSERT_EQ(buffer.size(), static_cast<GapBuffer<char>::Offset>(expected.size()));
        const auto from = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
        const auto to = std::uniform_int_distribution<std::size_t>(from, expected.size())(random);
        const auto target = expected[std::min(from, expected.size() - 1)];
        EXPECT_EQ(buffer.find(target, 0, buffer.size()), static_cast<long>(expected.find(target)));
        ASSERT_EQ(std::string_view(buffer.contiguous(static_cast<long>(from), static_cast<long>(to)), to - from),
                  std::string_view(expected).substr(from, to - from));
    }
    EXPECT_EQ(contents(buffer), expected);
    buffer.shrink(0);
    EXPECT_EQ(buffer.allocated(), buffer.size());
    EXPECT_EQ(contents(buffer), expected);
}

TEST(GapBuffer, FindLooksOnBothSidesOfTheGap)
{
    GapBuffer<char> buffer;
    buffer.assign("abcxdef", 7, 8);
    buffer.erase(3, 1);  // gap now between "abc" and "def"
    EXPECT_EQ(buffer.find('x', 0, 6), -1);
    EXPECT_EQ(buffer.find('c', 0, 6), 2);
    EXPECT_EQ(buffer.find('e', 0, 6), 4);
    EXPECT_EQ(buffer.find('e', 0, 4), -1);
    EXPECT_EQ(buffer.find('a', 1, 6), -1);
}

}  // namespace

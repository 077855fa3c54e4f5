/*
 * Holds GapBuffer<char> to text whose value is known in advance. One test sends 4000 random
 * replacements through the buffer and a std::string side by side, comparing the size and a random
 * range after every step; the other places the gap by hand and checks which ranges inOnePiece
 * hands out. The fixed seed makes a failing step repeatable.
 */
#include "GapBuffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

using Offset = GapBuffer<char>::Offset;

std::string contents(const GapBuffer<char>& buffer)
{
    std::string out(static_cast<std::size_t>(buffer.size()), '\0');
    buffer.copyTo(0, buffer.size(), out.data());
    return out;
}

// Replacements all over the buffer, far beyond its first
// allocation, compared with a plain string after every step.
TEST(GapBuffer, randomEditsMatchAPlainString)
{
    std::mt19937 random(7);
    GapBuffer<char> buffer;
    std::string expected = "seed text";
    buffer.assign(expected.data(), static_cast<Offset>(expected.size()), 0);
    for (int step = 0; step < 4000; ++step) {
        // Both bounds are inclusive, so a position equal to the size occurs and makes the step an
        // append. The cap on removed keeps the range inside the text: at position 5 of 9, at most
        // 4 bytes go.
        const auto position = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
        const auto removed = std::min<std::size_t>(expected.size() - position, random() % 30);
        const std::string piece(random() % 3 == 0 ? 0 : std::uniform_int_distribution<std::size_t>(1, 40)(random),
                                static_cast<char>('a' + step % 26));
        buffer.replace(static_cast<Offset>(position), static_cast<Offset>(removed), piece.data(),
                       static_cast<Offset>(piece.size()));
        expected.replace(position, removed, piece);
        ASSERT_EQ(buffer.size(), static_cast<Offset>(expected.size()));
        const auto from = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
        const auto to = std::uniform_int_distribution<std::size_t>(from, expected.size())(random);
        ASSERT_EQ(std::string_view(buffer.contiguous(static_cast<Offset>(from), static_cast<Offset>(to)), to - from),
                  std::string_view(expected).substr(from, to - from));
    }
    EXPECT_EQ(contents(buffer), expected);
    buffer.shrink(0);
    EXPECT_EQ(buffer.allocated(), buffer.size());
    EXPECT_EQ(contents(buffer), expected);
}

TEST(GapBuffer, inOnePieceOnlyWhereTheGapIsNotInside)
{
    GapBuffer<char> buffer;
    buffer.assign("abcxdef", 7, 8);
    buffer.replace(3, 1, nullptr, 0);  // the gap now lies between "abc" and "def"
    // Offsets 1 to 5 straddle the gap at 3. This must be asked before contiguous(1, 5) below,
    // which has to bring those bytes together and so may move the gap.
    EXPECT_EQ(buffer.inOnePiece(1, 5), nullptr);
    EXPECT_EQ(std::string_view(buffer.inOnePiece(0, 3), 3), "abc");
    EXPECT_EQ(std::string_view(buffer.inOnePiece(3, 6), 3), "def");
    EXPECT_EQ(std::string_view(buffer.contiguous(1, 5), 4), "bcde");
    EXPECT_EQ(contents(buffer), "abcdef");
}

}  // namespace

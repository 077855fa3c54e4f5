/*
 * Checks a buffer that keeps its elements in blocks against plain standard containers that get the
 * same edits. Block sizes are kept tiny so that ordinary edits cross block boundaries, and random
 * sequences use fixed seeds so that a failure can be repeated. The remaining tests pin down
 * equality, filling the last block directly, and adding a value to a whole range.
 */
#include "BlockedBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Offset = BlockedBuffer<char>::Offset;

// Copies the whole buffer out in one call, so it also exercises copyTo across all blocks; an empty
// buffer gives an empty string.
std::string contents(const BlockedBuffer<char>& buffer)
{
    std::string out(static_cast<std::size_t>(buffer.size()), '\0');
    buffer.copyTo(0, buffer.size(), out.data());
    return out;
}

// Replacements of every size, from single elements to many blocks, across
// block boundaries, compared with a plain string after every step, for a
// few block sizes.
TEST(BlockedBuffer, randomEditsMatchAPlainString)
{
    for (const Offset blockBytes : {2, 5, 64}) {
        std::mt19937 random(static_cast<unsigned>(blockBytes));
        BlockedBuffer<char> buffer(blockBytes);
        std::string expected;
        for (int step = 0; step < 3000; ++step) {
            // Both ends of the distribution are included, so a position equal to the size occurs
            // too and means appending.
            const auto position = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
            // One edit in four may remove up to 299 elements, the others at most 2, and never more
            // than follow the position.
            const auto removed = std::min<std::size_t>(expected.size() - position,
                                                       random() % 4 == 0 ? random() % 300 : random() % 3);
            // About a third of the edits insert nothing; of the rest one in five inserts up to 399
            // elements and the others 1 to 3.
            const std::size_t inserted = random() % 3 == 0 ? 0 : random() % 5 == 0 ? random() % 400 : 1 + random() % 3;
            std::string piece(inserted, '\0');
            for (char& c : piece)
                c = static_cast<char>('a' + random() % 26);
            buffer.replace(static_cast<Offset>(position), static_cast<Offset>(removed), piece.data(),
                           static_cast<Offset>(piece.size()));
            expected.replace(position, removed, piece);
            ASSERT_EQ(buffer.size(), static_cast<Offset>(expected.size()));
            const auto from = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
            const auto to = std::uniform_int_distribution<std::size_t>(from,
                                                                       std::min(expected.size(), from + 200))(random);
            // Reads through contiguous and at are mixed between the edits. A range may be empty or
            // start at the end, but at needs an existing element, so it is skipped when from is
            // the size.
            if (random() % 2 == 0) {
                ASSERT_EQ(
                    std::string_view(buffer.contiguous(static_cast<Offset>(from), static_cast<Offset>(to)), to - from),
                    std::string_view(expected).substr(from, to - from))
                    << "block bytes " << blockBytes;
            } else if (from < expected.size()) {
                ASSERT_EQ(buffer.at(static_cast<Offset>(from)), expected[from]);
            }
            // With at least one element in each block there cannot be more blocks than elements,
            // and an empty buffer must have none.
            ASSERT_LE(buffer.blockCount(), static_cast<Offset>(expected.size()));  // no empty blocks
        }
        EXPECT_EQ(contents(buffer), expected) << "block bytes " << blockBytes;
    }
}

TEST(BlockedBuffer, equalityLooksAtContentNotAtBlocks)
{
    BlockedBuffer<char> small(3);
    BlockedBuffer<char> large;
    small.assign("abcdefghij", 10);
    large.assign("abcdefghij", 10);
    EXPECT_TRUE(small == large);
    small.replace(4, 1, "E", 1);
    EXPECT_FALSE(small == large);
    small.replace(4, 1, "e", 1);
    // Removing needs no source, so null with a count of 0 is passed. The first nine elements still
    // match, and only the length differs.
    small.replace(9, 1, nullptr, 0);
    EXPECT_FALSE(small == large);
}

TEST(BlockedBuffer, blocksFilledFromTheEnd)
{
    BlockedBuffer<char> buffer(4);
    std::memcpy(buffer.appendBlock(3), "abc", 3);
    // The last block grows past the 4 bytes given to the constructor. Its "abc" must survive,
    // since only the two new places are written, and they are reached through the pointer returned
    // here.
    char* grown = buffer.resizeLastBlock(5);
    std::memcpy(grown + 3, "de", 2);
    buffer.appendBlock(2);
    buffer.resizeLastBlock(0);  // nothing came: the block is gone
    std::memcpy(buffer.appendBlock(1), "f", 1);
    EXPECT_EQ(contents(buffer), "abcdef");
    // "abcde" and "f" remain; the block dropped in between does not count.
    EXPECT_EQ(buffer.blockCount(), 2);
    buffer.replace(5, 1, "FG", 2);
    EXPECT_EQ(contents(buffer), "abcdeFG");
}

// Adding to a range touches whole blocks only through their shift; values
// must come out right wherever a range begins and ends.
TEST(BlockedBuffer, addToRangeAcrossBlocks)
{
    std::mt19937 random(3);
    BlockedBuffer<int, true> buffer(12);  // three ints a block
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) {
        buffer.append(i);
        expected.push_back(i);
    }
    for (int step = 0; step < 500; ++step) {
        const auto from = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
        const auto to = std::uniform_int_distribution<std::size_t>(from, expected.size())(random);
        // Gives -3 to 3, so ranges are shifted down, up or not at all.
        const int delta = static_cast<int>(random() % 7) - 3;
        buffer.addToRange(static_cast<Offset>(from), static_cast<Offset>(to), delta);
        for (std::size_t i = from; i < to; ++i)
            expected[i] += delta;
        // Two elements are added every fifth step, 200 over the whole run, which takes the buffer
        // from 40 to 240.
        if (step % 5 == 0) {  // new elements land in shifted blocks as the values given
            const auto at = std::uniform_int_distribution<std::size_t>(0, expected.size())(random);
            const int values[] = {step, -step};
            buffer.replace(static_cast<Offset>(at), 0, values, 2);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), {step, -step});
        }
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(buffer.at(static_cast<Offset>(i)), expected[i]) << "step " << step << ", index " << i;
    }
}

}  // namespace

/*
 * Checks the CR LF normalisation, the scan for pairs and the copy that widens lone breaks as it
 * goes. The expected values come from three plain helpers: a forward normaliser, a search for the
 * first lone break and a list of pair offsets, all of which step over a CR LF as one unit. Fixed
 * tables cover the small cases, and seeded random bytes compare the functions under test with the
 * helpers, printing the bytes on a mismatch.
 */
#include "LineBreaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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
    // Works in place, so the caller's bytes are copied first and stay available for the reference
    // version.
    normalizeLineBreaks(result);
    return result;
}

TEST(NormalizeLineBreaks, turnsEveryLoneBreakIntoCrLf)
{
    // LF before CR is two lone breaks, hence four bytes for "\n\r"; in CR CR LF the first CR is
    // alone and the second has its LF. The NUL case needs explicit lengths, as a view made from a
    // plain literal would end at the first NUL.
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

// Mostly letters and CR LF, so that runs of pairs cross vector steps, with
// now and then a lone CR or LF.
std::string randomBytes(std::mt19937& generator, int loneOneIn, int maxPieces = 60)
{
    std::string bytes;
    for (int i = std::uniform_int_distribution<int>(0, maxPieces)(generator); i > 0; --i) {
        // 0 gives a single CR, 1 a single LF, other multiples of 5 a pair and the rest a letter.
        // With loneOneIn 20, the 100 values hold 2 single breaks, 19 pairs and 79 letters.
        // Neighbouring pieces can still combine: a CR piece followed by an LF piece forms a pair.
        const int pick = std::uniform_int_distribution<int>(0, 5 * loneOneIn - 1)(generator);
        bytes += pick == 0 ? "\r" : pick == 1 ? "\n" : pick % 5 == 0 ? "\r\n" : "a";
    }
    return bytes;
}

// The first lone CR or LF; a CR at the end is lone.
std::size_t firstLoneBreak(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        else if (bytes[i] == '\r' || bytes[i] == '\n')
            return i;
    }
    return bytes.size();
}

// Offsets of the CR of every CR LF.
std::vector<std::size_t> pairsIn(std::string_view bytes)
{
    std::vector<std::size_t> pairs;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        // i++ steps over the LF after the CR's offset is stored, so CR LF CR LF gives 0 and 2.
        if (bytes[i] == '\r' && bytes[i + 1] == '\n')
            pairs.push_back(i++);
    }
    return pairs;
}

TEST(VisitPairsUpToLoneBreak, visitsEveryPairBeforeTheFirstLoneBreakAndStopsThere)
{
    std::mt19937 generator(815);
    for (int round = 0; round < 5000; ++round) {
        const std::string bytes = randomBytes(generator, 1 + round % 20);
        std::vector<std::size_t> visited;
        const std::size_t stop = visitPairsUpToLoneBreak(bytes.data(), bytes.size(),
                                                         [&](std::size_t offset) { visited.push_back(offset); });
        ASSERT_EQ(stop, firstLoneBreak(bytes)) << testing::PrintToString(bytes);
        ASSERT_EQ(visited, pairsIn(std::string_view(bytes).substr(0, stop))) << testing::PrintToString(bytes);
    }
}

// Into a buffer of its own, and forwards within one buffer from its end to
// its start; long inputs and ample room take the whole-chunk steps.
TEST(CopySpreadingLineBreaks, copiesAsNormalizingDoesAndStopsWhereRoomRunsOut)
{
    std::mt19937 generator(4712);
    for (int round = 0; round < 5000; ++round) {
        const std::string bytes = randomBytes(generator, 1 + round % 5, round % 2 == 0 ? 60 : 400);
        const std::size_t normalSize = referenceNormalization(bytes).size();
        for (const bool inPlace : {false, true}) {
            for (const std::size_t room :
                 {normalSize + 100, normalSize, (bytes.size() + normalSize) / 2, bytes.size() + 60, bytes.size()}) {
                SCOPED_TRACE(testing::PrintToString(bytes) + " into " + std::to_string(room)
                             + (inPlace ? " in place" : ""));
                // Exactly the room, for the address sanitizer.
                const auto out = std::make_unique<char[]>(std::max<std::size_t>(room, 1));
                const auto source = std::make_unique<char[]>(std::max<std::size_t>(bytes.size(), 1));
                // In place, the source ends where the buffer ends, leaving room - bytes.size()
                // free bytes in front of it. Every room tried is at least bytes.size(), since
                // normalising never shortens the text, so the start stays inside the buffer.
                char* const from = inPlace ? out.get() + room - bytes.size() : source.get();
                std::copy(bytes.begin(), bytes.end(), from);
                std::vector<std::size_t> visited;
                const SpreadCopy copied = copySpreadingLineBreaks(
                    from, bytes.size(), out.get(), room, [&](std::size_t offset) { visited.push_back(offset); });
                ASSERT_LE(copied.written, room);
                const std::string_view written(out.get(), copied.written);
                ASSERT_EQ(written, referenceNormalization(std::string_view(bytes).substr(0, copied.read)));
                // Offsets are reported as positions in the output: for "\n\r\n" they are 0 and 2,
                // although the source's own pair starts at 1.
                ASSERT_EQ(visited, pairsIn(written));
                if (copied.read < bytes.size()) {
                    // Stopped before a lone break that the room left could not take.
                    ASSERT_LT(room, normalSize);
                    ASSERT_EQ(firstLoneBreak(std::string_view(bytes).substr(copied.read)), 0u);
                    // Each lone break widened uses up one spare byte, so a stop means no spare
                    // byte is left and the rest would fit exactly as it is. For "a\nb" with room
                    // 3, one byte is read and written, leaving 2 and 2.
                    ASSERT_EQ(room - copied.written, bytes.size() - copied.read);
                }
            }
        }
    }
}

TEST(NormalizePastedText, cutsAtNulAndNormalizes)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The LF behind the NUL adds no break to "ab", because everything from the NUL on is dropped.
    for (const Case& c :
         {Case{"a\r\nb", "a\r\nb"}, Case{"a\nb", "a\r\nb"}, Case{"a\rb", "a\r\nb"}, Case{"\n\r", "\r\n\r\n"},
          Case{"\r\r\n", "\r\n\r\n"}, Case{"end\r", "end\r\n"}, Case{std::string("ab\0\ncd", 6), "ab"}, Case{"", ""}})
        EXPECT_EQ(normalizePastedText(c.in), c.out);
}

}  // namespace

#include "WrappedText.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Offset = WrappedText::Offset;
using Runs = std::vector<std::pair<Offset, Offset>>;  // start, cuts

Runs runsOf(const WrappedText& text)
{
    Runs runs;
    const RowStarts& rows = text.rowStarts();
    for (Offset index = 0; index < rows.runCount(); ++index)
        runs.emplace_back(rows.run(index).start, rows.run(index).cuts);
    return runs;
}

std::string repeated(char c, int count)
{
    return std::string(static_cast<std::size_t>(count), c);
}

struct RunCase {
    const char* name;
    std::string text;
    Runs runs;
};

void PrintTo(const RunCase& run, std::ostream* out)
{
    *out << run.name;
}

class WrappedTextRuns : public testing::TestWithParam<RunCase> {};

// Only rows cut inside a word join the row before them into a run.
TEST_P(WrappedTextRuns, joinOnlyRowsCutInsideAWord)
{
    WrappedText text(8);
    text.assign(GetParam().text);
    EXPECT_EQ(runsOf(text), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrappedTextRuns,
    testing::Values(
        RunCase{"emptyText", "", {{0, 0}}}, RunCase{"longWord", repeated('w', 17), {{0, 2}}},
        RunCase{"wordsBreakAtBlanks", "aaaa bbbb cccc", {{0, 0}, {5, 0}, {10, 0}}},
        RunCase{"blankJustBeforeTheWidthIsNoCut", "aaaaaaa bbbbbbbbbbb", {{0, 0}, {8, 1}}},
        RunCase{"hangingBlankEndsTheRun", repeated('w', 16) + " x", {{0, 1}, {17, 0}}},
        RunCase{"lineBreakAtTheWidthEndsTheRun", repeated('w', 8) + "\r\n" + repeated('w', 9), {{0, 0}, {10, 1}}},
        RunCase{"loneCrAtTheWidthIsCut", repeated('w', 8) + "\rw", {{0, 1}}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(WrappedText, editInsideAHugeWordKeepsItOneRun)
{
    WrappedText text(42);
    text.assign(repeated('w', 100000));
    text.replace(50000, 0, "x");
    EXPECT_EQ(runsOf(text), (Runs{{0, 2380}}));
    text.replace(99000, 0, repeated('x', 42));
    EXPECT_EQ(runsOf(text), (Runs{{0, 2381}}));
    text.replace(99000, 42, "");
    text.replace(50000, 1, "");
    EXPECT_EQ(runsOf(text), (Runs{{0, 2380}}));
    text.replace(50000, 0, " ");  // a blank splits it: the rest is cut from after the blank
    EXPECT_EQ(runsOf(text), (Runs{{0, 1190}, {50001, 1190}}));
}

// Edits whose bytes a row above the one before them looks at: the LF after a
// CR just past a row's width, and the byte after a lone CR that ends hanging
// blanks.
struct FarEdit {
    const char* name;
    int width;
    std::string text;
    Offset position;
    Offset removed;
    std::string inserted;
};

void PrintTo(const FarEdit& edit, std::ostream* out)
{
    *out << edit.name;
}

class WrappedTextFarEdit : public testing::TestWithParam<FarEdit> {};

TEST_P(WrappedTextFarEdit, rewrapsFromTheRowThatLooksAtTheEdit)
{
    const FarEdit& edit = GetParam();
    WrappedText text(edit.width);
    text.assign(edit.text);
    text.replace(edit.position, edit.removed, edit.inserted);
    WrappedText fresh(edit.width);
    fresh.assign(text.copy(0, text.length()));
    EXPECT_EQ(runsOf(text), runsOf(fresh));
    EXPECT_EQ(text.rowCount(), fresh.rowCount());
}

INSTANTIATE_TEST_SUITE_P(Cases, WrappedTextFarEdit,
                         testing::Values(FarEdit{"LfPairsCrPastTheWidth", 8, " wwwwwww\ry", 9, 0, "\n"},
                                         FarEdit{"RemovalJoinsCrAndLfPastTheWidth", 8, " wwwwwww\rZ\ny", 9, 1, ""},
                                         FarEdit{"LfAfterLoneCrEndingHangingBlanks", 1, "a   \rb", 5, 0, "\n"}),
                         [](const testing::TestParamInfo<FarEdit>& info) { return std::string(info.param.name); });

std::string randomPiece(std::mt19937& random, bool longWords)
{
    auto upTo = [&](int most) { return std::uniform_int_distribution<int>(1, most)(random); };
    switch (upTo(9)) {
    case 1:
        if (longWords)
            return repeated('W', std::uniform_int_distribution<int>(100, 3000)(random));
        return "ab";
    case 2: return repeated(' ', upTo(12));
    case 3: return "\r\n";
    case 4: return "\r";
    case 5: return "ab cd ";
    case 6: return "a\tbcd\t\te";
    default: return std::string(1, "xyz \n\t"[upTo(6) - 1]);
    }
}

// An edited text must hold exactly the runs a fresh wrap of the same bytes
// would: the rewrap trusts old runs to stand for cuts inside one word. Texts
// without long words at first, and small blocks, so that rows kept without
// row numbers are edited across blocks before the first cut comes.
TEST(WrappedText, randomEditsKeepTheRunsOfAFreshWrap)
{
    struct Case {
        int width;
        Offset blockBytes;
        int restartEvery;   // steps
        int longWordsFrom;  // step after each restart
        int pieces;         // of the text at each restart
    };
    for (const Case c : {Case{8, WrappedText::Bytes::defaultBlockBytes, 500, 0, 12}, Case{42, 64, 500, 500, 12},
                         Case{42, 16, 60, 40, 400}}) {
        std::mt19937 random(static_cast<unsigned>(c.width));
        WrappedText text(c.width, c.blockBytes);
        std::ostringstream log;
        for (int step = 0; step < 3000; ++step) {
            const bool longWords = step % c.restartEvery >= c.longWordsFrom;
            if (step % c.restartEvery == 0) {
                std::string start;
                for (int piece = 0; piece < c.pieces; ++piece)
                    start += randomPiece(random, longWords);
                text.assign(start);
            }
            const Offset position = std::uniform_int_distribution<Offset>(0, text.length())(random);
            const Offset most = random() % 8 == 0 ? 5000 : 3;
            const Offset removed = std::uniform_int_distribution<Offset>(0, std::min(most, text.length() - position))(
                random);
            const std::string inserted = random() % 3 == 0 ? std::string() : randomPiece(random, longWords);
            log << position << '-' << removed << '+' << inserted.size() << ' ';
            text.replace(position, removed, inserted);

            WrappedText fresh(c.width);
            fresh.assign(text.copy(0, text.length()));
            ASSERT_EQ(runsOf(text), runsOf(fresh)) << "width " << c.width << ", edits: " << log.str();
            ASSERT_EQ(text.rowCount(), fresh.rowCount());
        }
    }
}

}  // namespace

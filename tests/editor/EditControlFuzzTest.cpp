// Random operations on the control, held against the reference model, for as
// many seeds as a time budget allows. The seeds come in a fixed order, so a
// failure names the seed that reproduces it: KLADDO_FUZZ_SEED=n runs that one.
// KLADDO_FUZZ_SECONDS sets the budget for a longer run.
#include "RandomEdits.h"
#include "TextEditing.h"
#include "WrappedText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace {

using Offset = EditControl::Offset;
using Clock = std::chrono::steady_clock;

constexpr unsigned firstSeed = 1;
constexpr unsigned lastSeed = 1000000;
constexpr int widths[] = {1, 2, 3, 5, 8, 13, 42};
// Small blocks of storage put block boundaries into edits, rows and queries.
constexpr Offset blockSizes[] = {16, 40, 256, EditControl::defaultBlockBytes};

Offset blockBytesFor(unsigned seed)
{
    return blockSizes[seed / std::size(widths) % std::size(blockSizes)];
}

std::optional<unsigned> onlySeed()
{
    if (const char* value = std::getenv("KLADDO_FUZZ_SEED"))
        return static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    return std::nullopt;
}

Clock::time_point deadline()
{
    double seconds = 8;
    if (const char* value = std::getenv("KLADDO_FUZZ_SECONDS"))
        seconds = std::strtod(value, nullptr);
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Runs check for one seed after another until the budget is spent; at least
// the first seed always runs. Returns how many seeds ran.
template <typename Check>
unsigned forSeeds(Check check)
{
    if (const auto seed = onlySeed()) {
        check(*seed);
        return 1;
    }
    const Clock::time_point end = deadline();
    unsigned seed = firstSeed;
    do {
        check(seed);
        ++seed;
    } while (!testing::Test::HasFailure() && seed <= lastSeed && Clock::now() < end);
    return seed - firstSeed;
}

TEST(EditControlFuzz, randomOperationsMatchTheReferenceModel)
{
    const unsigned seeds = forSeeds([](unsigned seed) {
        std::mt19937 random(seed);
        const int width = widths[seed % std::size(widths)];
        const bool longWords = seed % 11 == 0;
        EditControl control(width, blockBytesFor(seed));
        ReferenceModel model(width);
        if (seed % 5 == 0) {
            const Offset capacity = std::uniform_int_distribution<Offset>(0, 400)(random);
            control.setCapacity(capacity);
            model.setCapacity(capacity);
        }
        std::ostringstream log;
        for (int step = 0; step < 400; ++step) {
            randomedits::randomOperation(random, control, model, longWords, log);
            if (model.length() > (longWords ? 20000 : 3000)) {
                control.setText("restart");
                model.setText("restart");
            }
            ASSERT_TRUE(randomedits::sameAsReference(control, model))
                << "KLADDO_FUZZ_SEED=" << seed << ", width " << width << ", block bytes " << blockBytesFor(seed)
                << ", operations: " << log.str();
        }
    });
    RecordProperty("seeds", static_cast<int>(seeds));
}

// Large pastes over selections, undone and redone back and forth: their
// undo and redo put back the rows the text had instead of rewrapping, which
// is right only while the text is exactly as that step left it. So the
// ladder mixes in what changes the text between two takes of one step:
// typing runs that extend a step, other pastes, and changes that empty the
// history.
TEST(EditControlFuzz, undoAndRedoOfLargePastesMatchTheReferenceModel)
{
    const unsigned seeds = forSeeds([](unsigned seed) {
        std::mt19937 random(seed);
        const int width = widths[seed % std::size(widths)];
        const Offset blockBytes = blockSizes[seed / std::size(widths) % (std::size(blockSizes) - 1)];
        EditControl control(width, blockBytes);
        ReferenceModel model(width);
        TextEditing editing(control);
        auto upTo = [&](int most) { return std::uniform_int_distribution<int>(0, most)(random); };
        const std::string start = randomedits::randomText(random, width, 60, false);
        control.setText(start);
        model.setText(start);
        std::ostringstream log;
        for (int step = 0; step < 120; ++step) {
            const int operation = upTo(9);
            log << operation << ' ';
            if (operation < 3) {
                const Offset from = upTo(static_cast<int>(model.length()));
                const Offset to = std::min<Offset>(model.length(), from + upTo(3) * upTo(static_cast<int>(width) * 20));
                control.select(from, to);
                model.select(from, to);
                const std::string pasted = randomedits::randomText(random, width, upTo(80), seed % 4 == 0);
                editing.paste(pasted);
                model.paste(pasted);
            } else if (operation < 8) {
                for (int times = upTo(4); times >= 0; --times) {
                    if (operation % 2 == 0) {
                        editing.undo();
                        model.undo();
                    } else {
                        editing.redo();
                        model.redo();
                    }
                }
            } else if (operation == 8) {
                randomedits::randomOperation(random, control, model, false, log);
            } else {
                editing.selectAll();
                model.selectAll();
            }
            ASSERT_TRUE(randomedits::sameAsReference(control, model))
                << "KLADDO_FUZZ_SEED=" << seed << ", width " << width << ", block bytes " << blockBytes
                << ", operations: " << log.str();
            if (model.length() > 8000) {
                control.setText(start);
                model.setText(start);
            }
        }
    });
    RecordProperty("seeds", static_cast<int>(seeds));
}

// Arbitrary replacements, also ones the control never makes (parting a CR LF),
// must leave the rows a fresh wrap of the same bytes gives.
TEST(EditControlFuzz, arbitraryReplacementsRewrapLikeAFreshWrap)
{
    const unsigned seeds = forSeeds([](unsigned seed) {
        std::mt19937 random(seed);
        const int width = widths[seed % std::size(widths)];
        WrappedText text(width, blockBytesFor(seed));
        text.assign(randomedits::randomText(random, width, 12, false));
        std::ostringstream log;
        for (int step = 0; step < 300; ++step) {
            const Offset position = std::uniform_int_distribution<Offset>(0, text.length())(random);
            const Offset removed = std::uniform_int_distribution<Offset>(
                0, std::min<Offset>(4, text.length() - position))(random);
            const std::string inserted = random() % 3 == 0 ? std::string() : randomedits::randomPiece(random, width);
            log << position << '-' << removed << '+' << testing::PrintToString(inserted) << ' ';
            text.replace(position, removed, inserted);

            WrappedText fresh(width);
            fresh.assign(text.copy(0, text.length()));
            bool same = text.rowCount() == fresh.rowCount();
            for (Offset row = 0; same && row < fresh.rowCount(); ++row)
                same = text.rowStart(row) == fresh.rowStart(row);
            ASSERT_TRUE(same) << "KLADDO_FUZZ_SEED=" << seed << ", width " << width << ", block bytes "
                              << blockBytesFor(seed) << ", edits: " << log.str();
            if (text.length() > 3000)
                text.assign("restart");
        }
    });
    RecordProperty("seeds", static_cast<int>(seeds));
}

}  // namespace

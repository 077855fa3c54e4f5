#include "EditControl.h"
#include "LineBreaks.h"
#include "PeakMemory.h"
#include "TextEditing.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Per-operation cost at 100 KB and at 100 MB: the ratio of the two shows how
// the cost grows with the text.

namespace {

using Offset = EditControl::Offset;

constexpr Offset small = 100 * 1024;
constexpr Offset large = 100 * 1024 * 1024;

enum Shape { FortyCharLines, OneLineOfWords, OneWord };

std::string words(Offset size, bool lineBreaks)
{
    std::mt19937 random(42);
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    std::string line;
    while (static_cast<Offset>(text.size()) < size) {
        const auto length = std::uniform_int_distribution<std::size_t>(2, 9)(random);
        std::string word(length, static_cast<char>('a' + random() % 26));
        if (lineBreaks && line.size() + word.size() + 1 > 40) {
            line.resize(40, 'z');
            text += line + "\r\n";
            line.clear();
        }
        line += word + ' ';
        if (!lineBreaks) {
            text += line;
            line.clear();
        }
    }
    text.resize(static_cast<std::size_t>(size));
    return text;
}

std::string textOf(Shape shape, Offset size)
{
    switch (shape) {
    case FortyCharLines: return words(size, true);
    case OneLineOfWords: return words(size, false);
    case OneWord: return std::string(static_cast<std::size_t>(size), 'w');
    }
    return {};
}

// One control at a time: a 100 MB control is worth keeping between the
// benchmark's repeated runs, two of them are not.
EditControl& controlWith(Shape shape, Offset size)
{
    static std::unique_ptr<EditControl> control;
    static Shape heldShape = FortyCharLines;
    static Offset heldSize = -1;
    if (!control || heldShape != shape || heldSize != size) {
        control.reset();
        control = std::make_unique<EditControl>();
        control->setText(textOf(shape, size));
        heldShape = shape;
        heldSize = size;
    }
    return *control;
}

// Places spread over a few kilobytes around the middle: how far a rewrap runs
// depends on the words at the very place, so a single place would measure
// that place rather than the text's size.
std::vector<Offset> placesInTheMiddle(const EditControl& control)
{
    std::mt19937 random(2);
    std::vector<Offset> places(64);
    const Offset middle = control.textLength() / 2;
    for (Offset& place : places)
        place = middle + std::uniform_int_distribution<Offset>(-2048, 2048)(random);
    return places;
}

void insertAndDelete(benchmark::State& state, std::string_view character)
{
    EditControl& control = controlWith(static_cast<Shape>(state.range(0)), state.range(1));
    const std::vector<Offset> places = placesInTheMiddle(control);
    std::size_t next = 0;
    auto insertAndDelete = [&] {
        const Offset place = places[next++ % places.size()];
        control.select(place, place);
        control.replaceSel(character);
        control.select(place, place + 1);
        control.replaceSel("");
    };
    insertAndDelete();  // the first edit moves the gap there
    for (auto _ : state)
        insertAndDelete();
    state.counters["rows"] = static_cast<double>(control.lineCount());
}

void insertAndDeleteInTheMiddle(benchmark::State& state)
{
    insertAndDelete(state, "x");
}

// A blank splits a word: every row after it in that word moves.
void insertAndDeleteBlankInTheMiddle(benchmark::State& state)
{
    insertAndDelete(state, " ");
}

// Typing then undoing keeps the history from growing with the iterations.
void typeAndUndoInTheMiddle(benchmark::State& state)
{
    EditControl& control = controlWith(static_cast<Shape>(state.range(0)), state.range(1));
    TextEditing editing(control);
    const std::vector<Offset> places = placesInTheMiddle(control);
    std::size_t next = 0;
    editing.typeText("x");
    editing.undo();
    for (auto _ : state) {
        const Offset place = places[next++ % places.size()];
        control.select(place, place);
        editing.typeText("x");
        editing.undo();
    }
}

void lineQueriesAtRandomPlaces(benchmark::State& state)
{
    EditControl& control = controlWith(FortyCharLines, state.range(0));
    std::mt19937 random(1);
    std::vector<Offset> offsets(4096);
    for (Offset& offset : offsets)
        offset = std::uniform_int_distribution<Offset>(0, control.textLength())(random);
    std::size_t next = 0;
    for (auto _ : state) {
        const Offset offset = offsets[next++ % offsets.size()];
        const Offset line = control.lineFromChar(offset);
        benchmark::DoNotOptimize(control.lineIndex(line));
        benchmark::DoNotOptimize(control.lineLength(offset));
    }
}

const std::string& largeLines()
{
    static const std::string text = textOf(FortyCharLines, large);
    return text;
}

void setTextOfFortyCharLines(benchmark::State& state)
{
    const std::string& text = largeLines();
    EditControl control;
    for (auto _ : state)
        benchmark::DoNotOptimize(control.setText(text));
    state.SetBytesProcessed(state.iterations() * large);
}

// The reference for setText: a plain memchr pass counting the line breaks.
void memchrCountingLineBreaks(benchmark::State& state)
{
    const std::string& text = largeLines();
    for (auto _ : state) {
        Offset breaks = 0;
        const char* at = text.data();
        const char* end = at + text.size();
        while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr) {
            ++breaks;
            ++at;
        }
        benchmark::DoNotOptimize(breaks);
    }
    state.SetBytesProcessed(state.iterations() * large);
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void memoryHeldForFortyCharLines(benchmark::State& state)
{
    const std::string& text = largeLines();
    double held = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto control = std::make_unique<EditControl>();
        control->setText(text);
        held = static_cast<double>(heapInUse() - before);
        benchmark::DoNotOptimize(control->lineCount());
    }
    state.counters["held_per_text_byte"] = held / static_cast<double>(large);
}

// The first key after the caret jumped far away: alternately to the two ends
// of the text (Ctrl+Home, Ctrl+End), or between its first and third quarter.
void keystrokeAfterFarMove(benchmark::State& state)
{
    EditControl& control = controlWith(FortyCharLines, state.range(1));
    TextEditing editing(control);
    const bool ends = state.range(0) == 0;
    bool atEnd = false;
    for (auto _ : state) {
        atEnd = !atEnd;
        if (ends) {
            editing.moveCaret(atEnd ? TextEditing::Move::TextEnd : TextEditing::Move::TextHome);
        } else {
            const Offset quarter = control.textLength() / 4;
            control.select(atEnd ? 3 * quarter : quarter, atEnd ? 3 * quarter : quarter);
        }
        editing.typeText("x");
    }
    control.setText(textOf(FortyCharLines, state.range(1)));  // the next benchmark gets its text back
}

// The reference for it: the same keys into a text that starts empty.
void keystrokeOnEmptyText(benchmark::State& state)
{
    EditControl control;
    TextEditing editing(control);
    bool atEnd = false;
    for (auto _ : state) {
        atEnd = !atEnd;
        editing.moveCaret(atEnd ? TextEditing::Move::TextEnd : TextEditing::Move::TextHome);
        editing.typeText("x");
    }
}

// Pasting 100 MB into an empty text, the bytes given as the clipboard's
// conversion hands them over (with room for the line breaks normalising
// adds): how far memory rises above the text, and what stays once the paste
// is undone.
void pasteMemory(benchmark::State& state)
{
    double peak = 0;
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto control = std::make_unique<EditControl>();
        std::string clipboard;
        clipboard.reserve(static_cast<std::size_t>(large + large / 16));
        clipboard = textOf(FortyCharLines, large);
        for (std::size_t i = 40; i < clipboard.size(); i += 42)
            clipboard.replace(i, 2, "\n ");  // LF line breaks, as other programs put them there
        clipboard.resize(static_cast<std::size_t>(large));
        ::malloc_trim(0);
        const double before = peakmemory::residentBytes();
        const peakmemory::Watch watch;
        state.ResumeTiming();
        TextEditing(*control).paste(normalizePastedText(std::move(clipboard)));
        state.PauseTiming();
        peak = watch.growth();
        clipboard = std::string();
        TextEditing(*control).undo();
        ::malloc_trim(0);
        kept = peakmemory::residentBytes() - before;
        state.ResumeTiming();
    }
    state.counters["peak_per_text_byte"] = peak / static_cast<double>(large);
    state.counters["kept_after_undo_per_text_byte"] = kept / static_cast<double>(large);
}

// A 10 MB paste into the middle of the 100 MB text, or over all of it, then
// its undo and redo, each timed on its own: the paste wraps the pasted rows,
// undo and redo should cost no more than the rows they change. For the
// reference, a fresh wrap of the pasted text (setText).
void largePasteUndoRedo(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const bool overAll = state.range(0) == 1;
    const std::string pasted = textOf(FortyCharLines, 10 * 1024 * 1024);
    EditControl& control = controlWith(FortyCharLines, large);
    TextEditing editing(control);
    auto ms = [](Clock::duration time) { return std::chrono::duration<double, std::milli>(time).count(); };
    double paste = 0;
    double undo = 0;
    double redo = 0;
    double peak = 0;
    for (auto _ : state) {
        if (overAll)
            editing.selectAll();
        else
            control.select(control.textLength() / 2, control.textLength() / 2);
        ::malloc_trim(0);
        const peakmemory::Watch watch;
        const Clock::time_point start = Clock::now();
        editing.paste(pasted);
        const Clock::time_point pastedAt = Clock::now();
        peak = watch.growth();
        editing.undo();
        const Clock::time_point undone = Clock::now();
        editing.redo();
        const Clock::time_point redone = Clock::now();
        editing.undo();
        paste += ms(pastedAt - start);
        undo += ms(undone - pastedAt);
        redo += ms(redone - undone);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["paste_ms"] = paste / runs;
    state.counters["undo_ms"] = undo / runs;
    state.counters["redo_ms"] = redo / runs;
    state.counters["paste_peak_per_pasted_byte"] = peak / static_cast<double>(pasted.size());
    EditControl fresh;
    const Clock::time_point start = Clock::now();
    fresh.setText(pasted);
    state.counters["wrap_of_pasted_ms"] = ms(Clock::now() - start);
}

}  // namespace

BENCHMARK(keystrokeAfterFarMove)->ArgNames({"middle", "size"})->Args({0, large})->Args({1, large})->Iterations(200);
BENCHMARK(keystrokeOnEmptyText)->Iterations(200);
BENCHMARK(largePasteUndoRedo)->ArgName("overAll")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(pasteMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(insertAndDeleteInTheMiddle)
    ->ArgNames({"shape", "size"})
    ->Args({FortyCharLines, small})
    ->Args({FortyCharLines, large})
    ->Args({OneLineOfWords, small})
    ->Args({OneLineOfWords, large})
    ->Args({OneWord, small})
    ->Args({OneWord, large});
BENCHMARK(insertAndDeleteBlankInTheMiddle)->ArgNames({"shape", "size"})->Args({OneWord, small})->Args({OneWord, large});
BENCHMARK(typeAndUndoInTheMiddle)
    ->ArgNames({"shape", "size"})
    ->Args({FortyCharLines, small})
    ->Args({FortyCharLines, large})
    ->Args({OneLineOfWords, small})
    ->Args({OneLineOfWords, large});
BENCHMARK(lineQueriesAtRandomPlaces)->ArgName("size")->Arg(small)->Arg(large);
BENCHMARK(setTextOfFortyCharLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(memchrCountingLineBreaks)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(memoryHeldForFortyCharLines)->Unit(benchmark::kMillisecond)->Iterations(2);

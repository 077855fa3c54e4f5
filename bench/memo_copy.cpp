#include "Memo.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Ctrl+C of a whole 100 MB text in the text area (offscreen), against the
// floor: a memcpy of as many bytes into fresh memory. Each copy replaces the
// last one on the clipboard, which is given back as the next is made.
// ReadBack: what a program that then asks for the clipboard's text waits for;
// ReadBackUtf8: the same as UTF-8 bytes, as another program gets them.

namespace {

constexpr std::size_t textBytes = std::size_t{100} << 20;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "memo_copy_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    return app;
}

// Lines of 40 characters and CR LF.
const std::string& text()
{
    static const std::string bytes = [] {
        std::string line(40, 'x');
        for (std::size_t i = 0; i < line.size(); i += 6)
            line[i] = ' ';
        line += "\r\n";
        std::string all;
        all.reserve(textBytes);
        while (all.size() + line.size() <= textBytes)
            all += line;
        all.resize(textBytes, 'y');
        return all;
    }();
    return bytes;
}

void BM_CopyAll(benchmark::State& state)
{
    application();
    TMemo memo;
    memo.control().setText(text());
    memo.control().select(0, memo.control().textLength());
    for (auto _ : state)
        memo.copy();
    QGuiApplication::clipboard()->clear();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textBytes));
}

// Reads the copy of the whole text back with read(), again and again.
template <typename Read>
void readBack(benchmark::State& state, Read read)
{
    application();
    TMemo memo;
    memo.control().setText(text());
    memo.control().select(0, memo.control().textLength());
    memo.copy();
    for (auto _ : state)
        benchmark::DoNotOptimize(read());
    QGuiApplication::clipboard()->clear();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textBytes));
}

void BM_ReadBack(benchmark::State& state)
{
    readBack(state, [] { return QGuiApplication::clipboard()->text(); });
}

// What this program does for another one that asks for UTF-8, as X11 hands
// the request over: the bytes asked for of the offer.
void BM_ReadBackUtf8(benchmark::State& state)
{
    readBack(state, [] { return QGuiApplication::clipboard()->mimeData()->data("text/plain;charset=utf-8"); });
}

void BM_MemcpyIntoFreshMemory(benchmark::State& state)
{
    const std::string& source = text();
    std::unique_ptr<char[]> last;
    for (auto _ : state) {
        last.reset();
        auto copy = std::make_unique_for_overwrite<char[]>(source.size());
        std::memcpy(copy.get(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.get());
        last = std::move(copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textBytes));
}

}  // namespace

BENCHMARK(BM_CopyAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyIntoFreshMemory)->Unit(benchmark::kMillisecond);

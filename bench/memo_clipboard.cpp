#include "EditControl.h"
#include "Memo.h"
#include "MemoText.h"
#include "PeakMemory.h"
#include "Windows1252.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// The clipboard between the text area and another program, on a real X
// server (run by clipboard.sh under Xvfb), xclip being the other program.
//
// Paste: 10 MB that xclip offers, pasted into an empty text area, against
// fetching the same offer (QClipboard::text). The peak memory of each
// above the state before, per pasted byte: what a paste needs beyond the
// fetch is the counters' difference.
//
// ReadCopy: xclip reading a 100 MB Ctrl+C copy as UTF-8, against the floor
// of one pass converting the bytes to UTF-8 into fresh memory, and against
// xclip reading the same UTF-8 from a plain owner (clipboard_owner) that
// only sends it, in pieces of 2 MB as Kladdo does or of 16 MB as Qt does:
// what the X server and xclip take by themselves.

namespace {

constexpr std::size_t pasteBytes = std::size_t{10} << 20;
constexpr std::size_t copyBytes = std::size_t{100} << 20;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "memo_clipboard_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// A description's lines of 20 to 60 characters, now and then an umlaut.
std::string description(std::size_t size, const char* lineBreak)
{
    std::string text;
    text.reserve(size);
    unsigned next = 7;
    while (text.size() < size) {
        next = next * 1103515245 + 12345;
        const std::size_t length = 20 + (next >> 16) % 41;
        for (std::size_t i = 0; i < length; ++i)
            text += i % 7 == 6 ? ' ' : (i == 3 && (next & 0x100) ? '\xE4' : static_cast<char>('a' + (i + next) % 26));
        text += lineBreak;
    }
    text.resize(size);
    return text;
}

// xclip takes the clipboard with text as UTF-8 and serves it until another
// owner comes.
void offerWithXclip(const std::string& utf8)
{
    FILE* xclip = popen("xclip -selection clipboard -i", "w");
    if (!xclip || std::fwrite(utf8.data(), 1, utf8.size(), xclip) != utf8.size() || pclose(xclip) != 0) {
        std::fprintf(stderr, "xclip could not take the clipboard\n");
        std::exit(1);
    }
    QEventLoop loop;
    while (QGuiApplication::clipboard()->ownsClipboard() || QGuiApplication::clipboard()->text().size() < 1000)
        loop.processEvents(QEventLoop::AllEvents, 10);
}

const std::string& pastedUtf8()
{
    static const std::string text = windows1252::toUtf8(description(pasteBytes, "\n"));
    return text;
}

void FetchOffer(benchmark::State& state)
{
    application();
    offerWithXclip(pastedUtf8());
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);
        state.ResumeTiming();
        const peakmemory::Watch watch;
        const QString text = QGuiApplication::clipboard()->text();
        peak = watch.growth();
        benchmark::DoNotOptimize(text.size());
    }
    state.counters["peak_per_pasted_byte"] = peak / static_cast<double>(pasteBytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pasteBytes));
}

void Paste(benchmark::State& state)
{
    application();
    offerWithXclip(pastedUtf8());
    TMemo memo;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        memo.control().setText("");
        ::malloc_trim(0);
        state.ResumeTiming();
        const peakmemory::Watch watch;
        memo.paste();
        peak = watch.growth();
    }
    if (static_cast<std::size_t>(memo.control().textLength()) < pasteBytes)
        state.SkipWithError("the paste did not arrive");
    state.counters["peak_per_pasted_byte"] = peak / static_cast<double>(pasteBytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pasteBytes));
}

const std::string& copiedText()
{
    static const std::string text = description(copyBytes, "\r\n");
    return text;
}

void ReadCopy(benchmark::State& state)
{
    application();
    TMemo memo;
    memo.control().setText(copiedText());
    memo.control().select(0, memo.control().textLength());
    memo.copy();
    for (auto _ : state) {
        QProcess reader;
        reader.setStandardOutputFile(QProcess::nullDevice());
        QEventLoop loop;
        QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        reader.start("xclip", {"-selection", "clipboard", "-o", "-t", "UTF8_STRING"});
        loop.exec();
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (reader.exitCode() != 0)
            state.SkipWithError("xclip could not read the clipboard");
    }
    QGuiApplication::clipboard()->clear();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copyBytes));
}

// The floor: a byte at a time into fresh memory, as plainly as it can be
// written, leaving out the CR of each CR LF.
void ConvertOnePass(benchmark::State& state)
{
    const std::string& bytes = copiedText();
    for (auto _ : state) {
        auto out = std::make_unique_for_overwrite<char[]>(bytes.size() * 3);
        char* next = out.get();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                continue;
            if (byte < 0x80) {
                *next++ = static_cast<char>(byte);
                continue;
            }
            const char32_t codePoint = windows1252::toCodePoint(byte);
            if (codePoint < 0x800) {
                *next++ = static_cast<char>(0xC0 | (codePoint >> 6));
            } else {
                *next++ = static_cast<char>(0xE0 | (codePoint >> 12));
                *next++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            }
            *next++ = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        benchmark::DoNotOptimize(out.get());
        benchmark::DoNotOptimize(next);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copyBytes));
}

#ifdef CLIPBOARD_OWNER
void ReadFromPlainOwner(benchmark::State& state)
{
    application();
    const QByteArray utf8 = memotext::toClipboardUtf8(copiedText());
    QProcess owner;
    owner.start(CLIPBOARD_OWNER, {QString::number(state.range(0))});
    owner.waitForStarted();
    owner.write(utf8);
    owner.closeWriteChannel();
    while (owner.state() == QProcess::Running && !owner.canReadLine())
        owner.waitForReadyRead(100);
    if (owner.readLine() != "ready\n") {
        state.SkipWithError("the plain owner did not start");
        return;
    }
    for (auto _ : state) {
        QProcess reader;
        reader.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        reader.start("xclip", {"-selection", "clipboard", "-o", "-t", "UTF8_STRING"});
        reader.waitForFinished(-1);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (reader.exitCode() != 0)
            state.SkipWithError("xclip could not read the clipboard");
    }
    owner.kill();
    owner.waitForFinished();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copyBytes));
}
#endif

}  // namespace

BENCHMARK(FetchOffer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Paste)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ReadCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ConvertOnePass)->Unit(benchmark::kMillisecond)->Iterations(5);
#ifdef CLIPBOARD_OWNER
BENCHMARK(ReadFromPlainOwner)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Arg(std::int64_t{2} << 20)
    ->Arg(16777184);
#endif

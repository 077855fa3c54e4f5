// Load and save of description files against a plain read and a plain write
// of the same bytes in the same run: the ratios are what to look at. On a
// virtual machine fresh pages cost more or less from one minute to the next,
// so compare repetitions taken in turns:
//   --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include "DescriptionFile.h"
#include "EditControl.h"
#include "FileDescriptor.h"
#include "LineBreaks.h"
#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t smallSize = 100 << 10;
constexpr std::int64_t largeSize = 100 << 20;

// Description-like lines of up to 42 characters.
std::string sampleText(std::size_t size, std::string_view lineBreak)
{
    const std::string_view line = "   Programname : Kladdo \xE4\xF6\xFC 1.0 FREEWARE!";
    std::string text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text.append(line).append(lineBreak);
    text.resize(size);
    return text;
}

class Workspace {
public:
    Workspace()
    {
        std::string pattern = (fs::temp_directory_path() / "kladdo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
    }
    ~Workspace() { fs::remove_all(folder); }

    static Workspace& instance()
    {
        static Workspace workspace;
        return workspace;
    }

    // A file of size bytes with the given line break, made once per run.
    std::string file(std::int64_t size, std::string_view lineBreak)
    {
        const std::string name = std::to_string(size) + (lineBreak == "\n" ? "-lf" : "-crlf") + ".diz";
        const std::string path = (folder / name).string();
        if (!fs::exists(path)) {
            const FileDescriptor out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            if (!out.writeAll(sampleText(static_cast<std::size_t>(size), lineBreak)))
                std::abort();
        }
        return path;
    }

    std::string target() const { return (folder / "FILE_ID.DIZ").string(); }

private:
    fs::path folder;
};

struct FreeBytes {
    void operator()(char* bytes) const { std::free(bytes); }
};
using Bytes = std::unique_ptr<char, FreeBytes>;

// The reference for a load: fresh memory of the file's size, filled by one
// read. Freeing it is not part of the reference, as freeing the old text is
// not part of a load.
Bytes plainRead(const std::string& path)
{
    const FileDescriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info{};
    ::fstat(in.get(), &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    Bytes bytes(static_cast<char*>(std::malloc(size)));
    std::size_t done = 0;
    for (ssize_t count = 1; done < size && count > 0; done += static_cast<std::size_t>(count)) {
        count = ::read(in.get(), bytes.get() + done, size - done);
        if (count < 0)
            std::abort();
    }
    benchmark::DoNotOptimize(bytes.get());
    return bytes;
}

void PlainRead(benchmark::State& state)
{
    const std::string path = Workspace::instance().file(state.range(0), "\r\n");
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);  // as before a load: no memory freed by another benchmark is still at hand
        state.ResumeTiming();
        Bytes bytes = plainRead(path);
        state.PauseTiming();
        bytes.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void load(benchmark::State& state, std::string_view lineBreak)
{
    const std::string path = Workspace::instance().file(state.range(0), lineBreak);
    EditControl control;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        control.clear();  // otherwise the second load finds the text unchanged
        ::malloc_trim(0);  // freed blocks go back to the system, so the peak counts what the load takes
        const peakmemory::Watch watch;
        state.ResumeTiming();
        loadFromFile(control, path);
        state.PauseTiming();
        peak = std::max(peak, watch.growth());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["peak_per_file_byte"] = peak / static_cast<double>(state.range(0));
}

void Load(benchmark::State& state)
{
    load(state, "\r\n");
}
void LoadLineFeedsOnly(benchmark::State& state)
{
    load(state, "\n");
}

// What the control itself needs to take the text: the part of a load that is not file handling.
void SetText(benchmark::State& state)
{
    const std::string text = sampleText(static_cast<std::size_t>(state.range(0)), "\r\n");
    EditControl control;
    for (auto _ : state) {
        state.PauseTiming();
        control.clear();
        state.ResumeTiming();
        control.setText(text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void plainWrite(benchmark::State& state, bool sync)
{
    const std::string text = sampleText(static_cast<std::size_t>(state.range(0)), "\r\n");
    const std::string path = Workspace::instance().target();
    for (auto _ : state) {
        FileDescriptor out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        out.writeAll(text);
        if (sync)
            ::fsync(out.get());
        out.close();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void PlainWrite(benchmark::State& state)
{
    plainWrite(state, false);
}
void PlainWriteAndSync(benchmark::State& state)
{
    plainWrite(state, true);
}

void Save(benchmark::State& state)
{
    EditControl control;
    control.setText(sampleText(static_cast<std::size_t>(state.range(0)), "\r\n"));
    const std::string path = Workspace::instance().target();
    for (auto _ : state)
        saveToFile(control, path);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void NormalizeLineFeedsOnly(benchmark::State& state)
{
    const std::string text = sampleText(static_cast<std::size_t>(state.range(0)), "\n");
    for (auto _ : state) {
        std::string bytes = text;
        normalizeLineBreaks(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(PlainRead)->Arg(smallSize)->Arg(largeSize)->Unit(benchmark::kMillisecond);
BENCHMARK(SetText)->Arg(smallSize)->Arg(largeSize)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Arg(smallSize)->Arg(largeSize)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadLineFeedsOnly)->Arg(smallSize)->Arg(largeSize)->Unit(benchmark::kMillisecond);
BENCHMARK(NormalizeLineFeedsOnly)->Arg(smallSize)->Arg(largeSize)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWrite)->Arg(smallSize)->Arg(largeSize)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWriteAndSync)->Arg(smallSize)->Arg(largeSize)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Arg(smallSize)->Arg(largeSize)->Unit(benchmark::kMillisecond);

// The least a first open of a description must do, for first_open.sh to
// measure Kladdo against: one read of the file into fresh memory, one pass
// turning lone CR and LF into CR LF, and one pass wrapping the lines at 42
// columns (a tab reaching the next multiple of 8) into a table of row starts.
// Prints the CPU milliseconds of the main thread for the three and the rows.
//
//   open_floor FILE
#include <emmintrin.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t width = 42;

struct Text {
    char* bytes = nullptr;
    std::size_t size = 0;
};

Text readFile(const char* path)
{
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info{};
    if (file < 0 || ::fstat(file, &info) != 0)
        std::exit(2);
    Text text{static_cast<char*>(std::malloc(static_cast<std::size_t>(info.st_size) + 16)), 0};
    const auto size = static_cast<std::size_t>(info.st_size);
    while (text.size < size) {
        const ssize_t got = ::read(file, text.bytes + text.size, size - text.size);
        if (got <= 0)
            std::exit(2);
        text.size += static_cast<std::size_t>(got);
    }
    ::close(file);
    return text;
}

// From the first lone break on, a copy into fresh memory with every lone CR
// and LF made CR LF; a text of CR LF only is left where it is.
void normalize(Text& text)
{
    const char* bytes = text.bytes;
    std::size_t i = 0;
    bool afterCarriageReturn = false;
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; i + 17 <= text.size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturn)));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
        const unsigned lfsAfter = (lfs >> 1) | (bytes[i + 16] == '\n' ? 0x8000u : 0u);
        if ((lfs & ~((crs << 1) | unsigned{afterCarriageReturn})) != 0 || (crs & ~lfsAfter) != 0)
            break;
        afterCarriageReturn = (crs >> 15) != 0;
    }
    for (; i < text.size; ++i) {
        const bool lone = bytes[i] == '\r' ? i + 1 == text.size || bytes[i + 1] != '\n'
                                           : bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
        if (lone)
            break;
        if (bytes[i] == '\r')
            ++i;
    }
    if (i == text.size)
        return;
    char* out = static_cast<char*>(std::malloc(i + 2 * (text.size - i)));
    std::memcpy(out, bytes, i);
    std::size_t o = i;
    for (; i < text.size; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out[o++] = '\r';
            out[o++] = '\n';
            if (bytes[i] == '\r' && i + 1 < text.size && bytes[i + 1] == '\n')
                ++i;
        } else {
            out[o++] = bytes[i];
        }
    }
    std::free(text.bytes);
    text = {out, o};
}

struct Rows {
    std::uint32_t* starts = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * 4096));
    std::size_t count = 0;
    std::size_t capacity = 4096;

    void append(std::size_t start)
    {
        if (count == capacity) {
            capacity *= 2;
            starts = static_cast<std::uint32_t*>(std::realloc(starts, capacity * sizeof(std::uint32_t)));
        }
        starts[count++] = static_cast<std::uint32_t>(start);
    }
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Where the row from row of the line [row, end) ends: after the last blank
// that fits in the width, past the blanks that hang there, or a word longer
// than the width cut; end when the rest fits. Without a tab the width is
// the bytes, so only the byte after them and the blank before are looked at.
std::size_t rowEnd(const char* bytes, std::size_t row, std::size_t end, bool tabs)
{
    std::size_t fits = row;
    if (!tabs) {
        fits = end - row > width ? row + width : end;
    } else {
        for (std::size_t column = 0; fits < end; ++fits) {
            column = bytes[fits] == '\t' ? (column / 8 + 1) * 8 : column + 1;
            if (column > width)
                break;
        }
    }
    if (fits == end)
        return end;
    if (isBlank(bytes[fits])) {
        while (fits < end && isBlank(bytes[fits]))
            ++fits;
        return fits;
    }
    for (std::size_t blank = fits; blank-- > row;) {
        if (isBlank(bytes[blank]))
            return blank + 1;
    }
    return fits;
}

// The rows of the line [start, end) after its first.
void wrapLine(const char* bytes, std::size_t start, std::size_t end, bool tabs, Rows& rows)
{
    for (std::size_t row = rowEnd(bytes, start, end, tabs); row != end; row = rowEnd(bytes, row, end, tabs))
        rows.append(row);
}

// Lines found a vector at a time; a line within the width and without a tab is one row.
Rows wrap(const Text& text)
{
    Rows rows;
    rows.append(0);
    const char* bytes = text.bytes;
    std::size_t lineStart = 0;
    std::size_t lastTab = SIZE_MAX;
    bool afterCarriageReturn = false;
    auto lineBreak = [&](std::size_t carriageReturn) {
        const bool tabs = lastTab != SIZE_MAX && lastTab >= lineStart;
        if (carriageReturn - lineStart > width || tabs)
            wrapLine(bytes, lineStart, carriageReturn, tabs, rows);
        lineStart = carriageReturn + 2;
        rows.append(lineStart);
    };
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i tab = _mm_set1_epi8('\t');
    std::size_t i = 0;
    for (; i + 16 <= text.size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const auto tabs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, tab)));
        if (tabs != 0)
            lastTab = i + 31 - static_cast<std::size_t>(__builtin_clz(tabs));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeed)));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturn)));
        for (unsigned pairs = lfs & ((crs << 1) | unsigned{afterCarriageReturn}); pairs != 0; pairs &= pairs - 1)
            lineBreak(i + static_cast<std::size_t>(__builtin_ctz(pairs)) - 1);
        afterCarriageReturn = (crs >> 15) != 0;
    }
    for (; i < text.size; ++i) {
        if (bytes[i] == '\t')
            lastTab = i;
        if (bytes[i] == '\n' && afterCarriageReturn)
            lineBreak(i - 1);
        afterCarriageReturn = bytes[i] == '\r';
    }
    if (lineStart < text.size)
        wrapLine(bytes, lineStart, text.size, lastTab != SIZE_MAX && lastTab >= lineStart, rows);
    return rows;
}

double threadMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

// Not inlined, so that callgrind can count this alone.
__attribute__((noinline)) std::size_t openFloor(const char* path)
{
    Text text = readFile(path);
    normalize(text);
    const Rows rows = wrap(text);
    return rows.count;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: open_floor FILE\n");
        return 2;
    }
    const double start = threadMilliseconds();
    const std::size_t rows = openFloor(argv[1]);
    std::printf("%.2f %zu\n", threadMilliseconds() - start, rows);
    return 0;
}

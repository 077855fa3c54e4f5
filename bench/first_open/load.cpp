// Kladdo's first open of a file in a fresh process, as the floor program
// does its own: prints the CPU milliseconds of the main thread for
// loadFromFile and the rows it gives.
//
//   open_kladdo FILE
#include "DescriptionFile.h"
#include "EditControl.h"

#include <cstdio>
#include <ctime>

namespace {

double threadMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: open_kladdo FILE\n");
        return 2;
    }
    EditControl control;
    const double start = threadMilliseconds();
    loadFromFile(control, argv[1]);
    std::printf("%.2f %lld\n", threadMilliseconds() - start, static_cast<long long>(control.lineCount()));
    return 0;
}

#pragma once

#include <fstream>
#include <string>

// Resident memory of this process, read from /proc. Resetting the high-water
// mark lets a benchmark see the peak of one operation instead of the run's.
namespace peakmemory {

inline long kilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

inline double residentBytes()
{
    return 1024.0 * static_cast<double>(kilobytes("VmRSS"));
}
inline double peakBytes()
{
    return 1024.0 * static_cast<double>(kilobytes("VmHWM"));
}

inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Resets the peak at construction; growth() is how far the peak rose above
// the memory in use then.
class Watch {
public:
    Watch()
    {
        resetPeak();
        before = residentBytes();
    }
    double growth() const { return peakBytes() - before; }

private:
    double before = 0;
};

}  // namespace peakmemory

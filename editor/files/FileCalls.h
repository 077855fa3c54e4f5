#pragma once

// The system calls of a save go through run(), so that a test can fail any
// one of them with the error a real system gives, or stop the process right
// before it. Not for outside the file layer and its tests.

#include <cerrno>
#include <string_view>
#include <utility>
#ifdef _WIN32
#include <windows.h>
#endif

namespace filecalls {

// Asked before each call with the step of the save and the call's name;
// gives an error number to fail the call with, or 0 to make it.
using Fault = int (*)(std::string_view step, std::string_view call);
inline Fault fault = nullptr;
inline std::string_view currentStep = "save";

// Names the step of the save that the calls made while it lives belong to.
class Step {
public:
    explicit Step(std::string_view step)
        : previous(currentStep)
    {
        currentStep = step;
    }
    ~Step() { currentStep = previous; }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    std::string_view previous;
};

// What call() gives, or -1 with errno set when a test fails it.
// (POSIX calls; on Windows the error numbers are the system's, Win32's.)
template <typename Call>
auto run(std::string_view name, Call call) -> decltype(call())
{
    if (fault) {
        if (const int error = fault(currentStep, name)) {
            errno = error;
            return static_cast<decltype(call())>(-1);
        }
    }
    return call();
}

// run() again as long as an interrupting signal fails the call.
template <typename Call>
auto runRetrying(std::string_view name, Call call) -> decltype(call())
{
    for (;;) {
        const auto result = run(name, call);
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

#ifdef _WIN32
// A Win32 call: what call() gives, or failed with the error for
// GetLastError when a test fails it.
template <typename Call>
auto runWin32(std::string_view name, decltype(std::declval<Call>()()) failed, Call call) -> decltype(call())
{
    if (fault) {
        if (const int error = fault(currentStep, name)) {
            ::SetLastError(static_cast<DWORD>(error));
            return failed;
        }
    }
    return call();
}
#endif

}  // namespace filecalls

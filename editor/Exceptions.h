#pragma once

#include <exception>
#include <string>
#include <string_view>

// Failures of the core. The message is German, UTF-8, and complete: the
// failure report only appends its period.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    const char* what() const noexcept override;
    const std::string& message() const noexcept;

private:
    std::string text;
};

class EFOpenError : public Exception {
    using Exception::Exception;
};
class EFCreateError : public Exception {
    using Exception::Exception;
};
class EWriteError : public Exception {
    using Exception::Exception;
};
class EInvalidOperation : public Exception {
    using Exception::Exception;
};

// Puts value in place of the first "%s" of pattern. Plain substitution: nothing
// in value is ever read as a format.
std::string substitute(std::string_view pattern, std::string_view value);

/*
 * Stores each exception's message as its own string and fills values into message patterns.
 */
#include "Exceptions.h"

#include <utility>

Exception::Exception(std::string message)
    : text(std::move(message))
{
}

const char* Exception::what() const noexcept
{
    return text.c_str();
}

const std::string& Exception::message() const noexcept
{
    return text;
}

std::string substitute(std::string_view pattern, std::string_view value)
{
    const auto place = pattern.find("%s");
    // Only the first %s is filled: "%s: %s" with "a" gives "a: %s". Without one, the value is
    // dropped.
    if (place == std::string_view::npos)
        return std::string(pattern);
    std::string result;
    result.reserve(pattern.size() + value.size());
    result.append(pattern.substr(0, place)).append(value).append(pattern.substr(place + 2));
    return result;
}

#pragma once

#include <stdexcept>
#include <string>

namespace pelto {

// A format string or format specifier the formatter cannot read.
class FormatError : public std::invalid_argument {
public:
    explicit FormatError(const std::string& message) : std::invalid_argument(message) {}
};

} // namespace pelto

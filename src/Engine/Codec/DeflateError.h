#pragma once

#include <stdexcept>

namespace pelto {

// A deflate stream that cannot be inflated: damaged, cut short, or larger than allowed.
class DeflateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pelto

#pragma once

#include <stdexcept>

namespace pelto {

// A text that is not the data-contract XML of the expected record, or a value that cannot be
// written as one.
class DataContractError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pelto

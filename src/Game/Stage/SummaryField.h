#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace pelto {

// One field a stage mode adds to the run's summary line, in the order it gives them.
struct SummaryField {
    std::string name;
    std::variant<int64_t, double, bool, std::string> value;
};

} // namespace pelto

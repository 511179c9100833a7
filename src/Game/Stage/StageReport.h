#pragma once

#include "Game/Stage/SummaryField.h"

#include <string>
#include <vector>

namespace pelto {

// How a run of a stage mode ended, as the mode tells it: the stage's own state name and the mode's
// own summary fields.
struct StageReport {
    std::string state;
    std::vector<SummaryField> fields;
};

} // namespace pelto

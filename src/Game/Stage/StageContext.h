#pragma once

#include <cstdint>
#include <string>

namespace pelto {

// What a stage mode's scene is built for: which mode, which stage of it, and the run's seed. The
// scene gets this instead of reading the save record, so a stage can be built without one.
struct StageContext {
    std::string mode;
    // 1-based.
    int stage = 1;
    uint32_t seed = 0;
};

} // namespace pelto

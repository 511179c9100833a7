#pragma once

#include "Game/Stage/StagePlay.h"

#include <optional>
#include <string>

namespace pelto {

// A stage mode as the program knows it: its name (the --stage value), the tag of its own save record,
// and how it plays. A mode without play has a record but no stage built yet.
struct StageMode {
    std::string name;
    std::string recordTag;
    std::optional<StagePlay> play;
};

} // namespace pelto

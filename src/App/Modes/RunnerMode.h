#pragma once

#include "Game/Stage/StageMode.h"

namespace pelto {

// The weapon-switch runner as a mode. It keeps a record of its own, beside the snowball's, so its
// stages count apart; its stage is not built yet, so it registers no play.
class RunnerMode {
public:
    static constexpr const char* Name = "runner";
    static constexpr const char* RecordTag = "RunnerGameData";

    static StageMode Mode();
};

} // namespace pelto

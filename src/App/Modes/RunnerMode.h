#pragma once

#include "Game/Stage/StageMode.h"

namespace pelto {

// The weapon-switch runner as a mode: its Main scene, its tuning table, and the hit points the
// player reached the goal with for the summary. It keeps a record of its own, beside the snowball's,
// so its stages count apart.
class RunnerMode {
public:
    static constexpr const char* Name = "runner";
    static constexpr const char* RecordTag = "RunnerGameData";

    static StageMode Mode();
};

} // namespace pelto

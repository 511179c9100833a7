#pragma once

#include "Game/Stage/StageMode.h"

namespace pelto {

// The snowball-bowling stage as a mode: its Main scene, its tuning table, its bot, and the pins it
// knocked down for the summary. Its record is the one the game has always kept, under "GameData".
class SnowballMode {
public:
    static constexpr const char* Name = "snowball";

    static StageMode Mode();
};

} // namespace pelto

#pragma once

#include "Game/Runner/ObstacleType.h"

#include <string>
#include <vector>

namespace pelto {

// One entry of the runner's stage table: the obstacles of the stage in running order.
struct Stage {
    std::string name;
    std::vector<ObstacleType> obstacles;
};

} // namespace pelto

#pragma once

#include "Game/Obstacles/Obstacle.h"

namespace pelto {

// The obstacle of ObstacleType::GroupS: its template decides which enemies stand in it.
class ObstacleGroupS : public Obstacle {};

} // namespace pelto

#pragma once

#include "Game/Obstacles/Obstacle.h"

namespace pelto {

// The obstacle of ObstacleType::Single: its template decides which enemies stand in it.
class ObstacleSingle : public Obstacle {};

} // namespace pelto

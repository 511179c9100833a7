#pragma once

#include "Game/Obstacles/Obstacle.h"

namespace pelto {

// The obstacle of ObstacleType::Group: its template decides which enemies stand in it.
class ObstacleGroup : public Obstacle {};

} // namespace pelto

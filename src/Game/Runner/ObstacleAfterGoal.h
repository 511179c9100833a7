#pragma once

#include "Game/Obstacles/Obstacle.h"

namespace pelto {

// One target of the rainbow road past the goal, knocked down by one tap.
class ObstacleAfterGoal : public Obstacle {
public:
    // Its enemies swing back at the approaching player at the player's own tempo.
    void DoAttackMotion(float speed);
};

} // namespace pelto

#pragma once

#include "Engine/Core/Ref.h"
#include "Game/Obstacles/Obstacle.h"

#include <string>
#include <vector>

namespace pelto {

class Transform;
class WorldText;

// The goal door: touching it starts the rainbow road. Its wings swing open on the kick, and the
// multipliers of the road are printed on it.
class ObstacleGoal : public Obstacle {
public:
    Ref<Transform> hingeR;
    Ref<Transform> hingeL;
    std::vector<Ref<WorldText>> rateTMPs;

    void OpenDoor();
    // Label k reads "×" and k × interval + start with one decimal.
    void SetRate(float start, float interval);

    // "×" followed by the value with one decimal and grouped thousands.
    static std::string RateText(float rate);
};

} // namespace pelto

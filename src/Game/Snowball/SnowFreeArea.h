#pragma once

#include "Engine/Core/Behaviour.h"

namespace pelto {

// Clears the snow under the trigger volumes of its object and the objects below it, on the road
// segment it stands on. A segment clears the snow under its own volumes when it lays its field;
// this is for what is placed on a segment afterwards, such as the bare patch around an obstacle.
class SnowFreeArea : public Behaviour {
public:
    void Awake() override;
};

} // namespace pelto

#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

namespace pelto {

class Road;

// Paints a segment's snow field once the segment has made it (hollows bluer than crests), then
// switches itself off: the field keeps its colours while the ball presses it.
class SnowFieldTint : public Behaviour {
public:
    Ref<Road> road;

    void LateUpdate() override;
};

} // namespace pelto

#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <memory>

namespace pelto {

class Road;
struct SnowballContent;

// Paints a segment's snow field once the segment has made it (hollows bluer than crests), then
// switches itself off: the field keeps its colours while the ball presses it.
class SnowFieldTint : public Behaviour {
public:
    Ref<Road> road;
    // The palette it paints with.
    std::shared_ptr<const SnowballContent> content;

    void LateUpdate() override;
};

} // namespace pelto

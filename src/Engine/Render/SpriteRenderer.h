#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Render/Sprite.h"

#include <memory>

namespace pelto {

// Draws a sprite in the world at its object's placement; null draws nothing.
class SpriteRenderer : public Behaviour {
public:
    std::shared_ptr<Sprite> sprite;
};

} // namespace pelto

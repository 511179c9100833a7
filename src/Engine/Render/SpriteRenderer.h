#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Sprite.h"

#include <memory>

namespace pelto {

// Draws a sprite in the world at its object's placement, tinted by `color`; null draws nothing. With
// no material it is drawn unlit and alpha blended.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(DrawableKind::Sprite) {}

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
};

} // namespace pelto

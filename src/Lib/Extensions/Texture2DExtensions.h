#pragma once

#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"

#include <memory>

namespace pelto {

struct Texture2DExtensions {
    // A sprite over the whole texture, pivot at the lower-left corner, 100 pixels per unit.
    // Throws std::invalid_argument for a null or destroyed texture.
    static std::shared_ptr<Sprite> ToSprite(const std::shared_ptr<Texture2D>& tex);
};

} // namespace pelto

#pragma once

#include "Engine/Render/Material.h"
#include "Engine/Render/Sprite.h"
#include "Engine/UI/Graphic.h"

#include <memory>

namespace pelto {

// An interface picture; null draws nothing.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    // Drawn with this material when set (its textures and blend), else plain.
    std::shared_ptr<Material> material;
};

} // namespace pelto

#pragma once

#include "Engine/Render/Material.h"
#include "Engine/Render/Sprite.h"
#include "Engine/UI/Graphic.h"

#include <memory>

namespace pelto {

// An interface picture: its sprite stretched over the rectangle, or plain colour without one. A
// Filled image shows only `fillAmount` (0..1) of it, cut from the side `fillOrigin` names (0: left or
// bottom, 1: right or top), the way a progress bar fills.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    std::shared_ptr<Sprite> sprite;
    // Drawn with this material when set (its textures and blend), else plain.
    std::shared_ptr<Material> material;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;

    void AppendQuads(std::vector<Quad2D>& out, Color multiply) const override;
};

} // namespace pelto

#pragma once

#include "Engine/Math/Rect.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Graphic.h"

#include <memory>

namespace pelto {

// A whole texture, or the part `uvRect` (normalised, may run past 0..1 to tile or scroll), stretched
// over the graphic's rectangle. Null draws plain colour.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};

    void AppendQuads(std::vector<Quad2D>& out, Color multiply) const override;
};

} // namespace pelto

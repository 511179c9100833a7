#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Texture2D.h"

#include <memory>
#include <vector>

namespace pelto {

// One flat textured rectangle on the screen, in pixels from the bottom-left. Null texture is plain
// white. A material (optional) is drawn unlit with its own textures, `color` multiplied in.
struct Quad2D {
    Rect rect;
    Rect uv{0, 0, 1, 1};
    Color color = Color::White();
    std::shared_ptr<Texture2D> texture;
    std::shared_ptr<Material> material;
    // Parts outside this rectangle are cut away (a mask, a scroll view); empty means none.
    Rect clip;
};

// The interface and overlay pictures of one frame, drawn in order over the cameras' picture.
struct DrawList2D {
    std::vector<Quad2D> quads;
    void Clear() { quads.clear(); }
};

} // namespace pelto

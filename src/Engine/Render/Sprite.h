#pragma once

#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Render/Texture2D.h"

#include <memory>

namespace pelto {

// A rectangle of a texture drawn as a picture (hold it in a std::shared_ptr, like the texture).
struct Sprite {
    std::shared_ptr<Texture2D> texture;
    // In pixels of the texture, from its bottom-left corner.
    Rect rect;
    // Normalised within rect: (0, 0) bottom-left, (0.5, 0.5) centre.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    // Throws std::invalid_argument for a null or destroyed texture, a rect that is empty or leaves the
    // texture, or pixelsPerUnit <= 0.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f);
};

} // namespace pelto

/*
 * Builds sprites only from input that can be drawn: Create checks the texture, the rectangle and
 * the scale in turn, and makes the sprite once all have passed.
 */
#include "Engine/Render/Sprite.h"

#include <stdexcept>
#include <string>

namespace pelto {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture || texture->destroyed()) {
        throw std::invalid_argument("Sprite::Create: the texture is null or destroyed");
    }
    // Asking for "not greater than zero" also refuses a NaN width or height. Touching the far edge
    // is allowed: on a texture 64 wide, x = 32 with width 32 ends at 64 and passes, while width 33
    // is refused.
    if (!(rect.width > 0.0f && rect.height > 0.0f) || rect.x < 0.0f || rect.y < 0.0f ||
        rect.xMax() > static_cast<float>(texture->width()) ||
        rect.yMax() > static_cast<float>(texture->height())) {
        throw std::invalid_argument("Sprite::Create: the rectangle (" + std::to_string(rect.x) + ", " +
                                    std::to_string(rect.y) + ", " + std::to_string(rect.width) + ", " +
                                    std::to_string(rect.height) + ") is empty or outside the " +
                                    std::to_string(texture->width()) + "x" +
                                    std::to_string(texture->height()) + " texture");
    }
    // Written this way round so that NaN is refused too.
    if (!(pixelsPerUnit > 0.0f)) {
        throw std::invalid_argument("Sprite::Create: pixelsPerUnit must be positive, got " +
                                    std::to_string(pixelsPerUnit));
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

} // namespace pelto

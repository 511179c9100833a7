/*
 * Wraps a texture in a sprite; a missing texture gets an empty rectangle, leaving the rejection to
 * Sprite::Create.
 */
#include "Lib/Extensions/Texture2DExtensions.h"

namespace pelto {

std::shared_ptr<Sprite> Texture2DExtensions::ToSprite(const std::shared_ptr<Texture2D>& tex) {
    const Rect whole =
        tex ? Rect{0.0f, 0.0f, static_cast<float>(tex->width()), static_cast<float>(tex->height())} : Rect{};
    return Sprite::Create(tex, whole, Vector2(0.0f, 0.0f));
}

} // namespace pelto

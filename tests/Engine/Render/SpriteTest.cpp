/*
 * Checks which texture, rectangle and scale Sprite::Create accepts, and the default of 100 pixels
 * per unit.
 */
#include "Engine/Render/Sprite.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

TEST(SpriteTest, CreateRefusesRectanglesOutsideTheTexture) {
    const auto tex = std::make_shared<Texture2D>(8, 4);
    // Too wide, too tall, negative x, 4 + 5 = 9 past the width of 8, and zero width.
    const Rect bad[] = {{0, 0, 9, 4}, {0, 0, 8, 5}, {-1, 0, 4, 4}, {4, 2, 5, 1}, {0, 0, 0, 4}};
    for (const Rect& r : bad) {
        EXPECT_THROW(Sprite::Create(tex, r, {0.5f, 0.5f}), std::invalid_argument) << r;
    }
    // Touching the far edges is allowed: 2 + 6 = 8 and 1 + 3 = 4.
    const auto sprite = Sprite::Create(tex, {2, 1, 6, 3}, {0.5f, 0.5f});
    EXPECT_EQ(sprite->texture, tex);
    EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
}

TEST(SpriteTest, CreateRefusesAMissingTextureAndNonPositiveScale) {
    EXPECT_THROW(Sprite::Create(nullptr, {0, 0, 1, 1}, {0, 0}), std::invalid_argument);
    const auto tex = std::make_shared<Texture2D>(2, 2);
    EXPECT_THROW(Sprite::Create(tex, {0, 0, 2, 2}, {0, 0}, 0), std::invalid_argument);
    tex->Destroy();
    EXPECT_THROW(Sprite::Create(tex, {0, 0, 2, 2}, {0, 0}), std::invalid_argument);
}

} // namespace
} // namespace pelto

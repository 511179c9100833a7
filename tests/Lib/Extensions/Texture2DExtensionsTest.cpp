/*
 * Checks that ToSprite wraps a shared texture in a sprite with the expected rectangle, pivot and
 * scale, and refuses a null one.
 */
#include "Lib/Extensions/Texture2DExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

TEST(Texture2DExtensionsTest, ToSpriteCoversTheWholeTextureWithThePivotAtTheLowerLeft) {
    // The sides differ, so a swapped width and height would show.
    const auto tex = std::make_shared<Texture2D>(30, 20);
    const auto sprite = Texture2DExtensions::ToSprite(tex);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture, tex);
    EXPECT_EQ(sprite->rect, Rect(0, 0, 30, 20));
    EXPECT_EQ(sprite->pivot, Vector2(0, 0));
    EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
}

TEST(Texture2DExtensionsTest, ToSpriteOfAMissingTextureThrows) {
    EXPECT_THROW(Texture2DExtensions::ToSprite(nullptr), std::invalid_argument);
}

} // namespace
} // namespace pelto

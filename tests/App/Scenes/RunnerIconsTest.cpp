/*
 * Checks the painted button and panel pictures by reading single pixels, mostly their alpha, and
 * by comparing pointers to show that equal requests share one sprite. Weapon pictures are also
 * compared pair by pair through Difference.
 */
#include "App/Scenes/RunnerIcons.h"

#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace pelto {
namespace {

// The share of pixels where two pictures of one size differ clearly.
float Difference(const Texture2D& a, const Texture2D& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.3f ? 1 : 0;
        }
    }
    return static_cast<float>(differ) / static_cast<float>(a.width() * a.height());
}

TEST(RunnerIconsTest, EachWeaponHasAPictureOfItsOwnOnARoundButton) {
    for (int i = 0; i < WeaponTypeCount; ++i) {
        SCOPED_TRACE(i);
        const Texture2D& t = *RunnerIcons::Weapon(static_cast<WeaponType>(i))->texture;
        ASSERT_EQ(t.width(), RunnerIcons::WeaponSize);
        ASSERT_EQ(t.height(), RunnerIcons::WeaponSize);
        const int s = t.width();
        EXPECT_EQ(t.GetPixel(0, 0).a, 0) << "a round button: its corners are clear";
        EXPECT_EQ(t.GetPixel(s - 1, s - 1).a, 0);
        EXPECT_GT(t.GetPixel(s / 2, s / 2).a, 0.99f);
        // Row 0 is the bottom, so this is a thirtieth of the size down from the top.
        EXPECT_GT(t.GetPixel(s / 2, s - s / 30).a, 0.9f) << "the white rim at the top";
        // Stopping below `i` compares each pair once: weapon 3 meets 0, 1 and 2.
        for (int j = 0; j < i; ++j) {
            const Texture2D& other = *RunnerIcons::Weapon(static_cast<WeaponType>(j))->texture;
            // The discs differ in colour everywhere; the drawings on them too.
            EXPECT_GT(Difference(t, other), 0.3f) << "against weapon " << j;
        }
    }
    EXPECT_EQ(RunnerIcons::Weapon(WeaponType::Hammer), RunnerIcons::Weapon(WeaponType::Hammer))
        << "painted once and shared";
}

TEST(RunnerIconsTest, APanelIsPaintedOnlyWhenItsPixelsAreFirstRead) {
    // Sprites are shared by size and radius, so these numbers have to be ones no other test uses;
    // a panel whose pixels were read earlier would already be painted.
    const std::shared_ptr<Sprite> panel = RunnerIcons::Rounded(333, 77, 20);
    EXPECT_FALSE(panel->texture->painted());
    EXPECT_EQ(panel->texture->width(), 333);
    EXPECT_EQ(panel->texture->GetPixel(160, 38).a, 1);
    EXPECT_TRUE(panel->texture->painted());
}

TEST(RunnerIconsTest, ARoundedPanelIsItsSizeWithClearCornersAndASolidInside) {
    // A radius of half the height makes the ends half circles, leaving straight edges from x = 30
    // to 170.
    const std::shared_ptr<Sprite> panel = RunnerIcons::Rounded(200, 60, 30);
    const Texture2D& t = *panel->texture;
    ASSERT_EQ(t.width(), 200);
    ASSERT_EQ(t.height(), 60);
    EXPECT_EQ(t.GetPixel(0, 0).a, 0);
    EXPECT_EQ(t.GetPixel(199, 59).a, 0);
    EXPECT_EQ(t.GetPixel(100, 0).a, 1) << "straight along the long side";
    EXPECT_EQ(t.GetPixel(100, 30).a, 1);
    EXPECT_EQ(RunnerIcons::Rounded(200, 60, 30), panel) << "one picture per size";
    // The radius belongs to the key too.
    EXPECT_NE(RunnerIcons::Rounded(200, 60, 10), panel);
}

} // namespace
} // namespace pelto

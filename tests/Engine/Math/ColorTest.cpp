/*
 * Checks float colour arithmetic, interpolation, comparison, brightness and printing. Channels may
 * leave the 0 to 1 range, and alpha takes part in arithmetic like the others.
 */
#include "Engine/Math/Color.h"

#include <gtest/gtest.h>
#include <sstream>

namespace pelto {
namespace {

TEST(ColorTest, ArithmeticIsChannelWiseAndUnclamped) {
    EXPECT_EQ(Color(0.8f, 0.5f, 0.2f, 1) + Color(0.4f, 0.5f, 0.1f, 0.5f), Color(1.2f, 1.0f, 0.3f, 1.5f));
    EXPECT_EQ(Color(0.2f, 0.5f, 0.2f, 1) - Color(0.4f, 0.5f, 0.1f, 0.5f), Color(-0.2f, 0, 0.1f, 0.5f));
    EXPECT_EQ(Color(1, 0.5f, 0.2f, 1) * Color(0.5f, 0.5f, 2, 0), Color(0.5f, 0.25f, 0.4f, 0));
    // Gray is 0.5 with alpha 1, so doubling it also takes alpha to 2.
    EXPECT_EQ(2.0f * Color::Gray(), Color(1, 1, 1, 2));
    EXPECT_EQ(Color::White() / 4.0f, Color(0.25f, 0.25f, 0.25f, 0.25f));
}

TEST(ColorTest, LerpClampsAndLerpUnclampedExtrapolates) {
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::Clear(), Color::White(), 3), Color::White());
    // At t = 2 the step from clear to gray is taken twice, giving (1, 1, 1, 2).
    EXPECT_EQ(Color::LerpUnclamped(Color::Clear(), Color::Gray(), 2), Color(1, 1, 1, 2));
}

TEST(ColorTest, EqualityToleratesOnlyTinyDifferences) {
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f + 1e-6f, 0.5f, 0.5f, 1));
    // These two differ in alpha alone, so equality has to include it.
    EXPECT_NE(Color::Black(), Color::Clear());
    EXPECT_EQ(Color::Grey(), Color::Gray());
}

TEST(ColorTest, GrayscaleAndMaxComponentIgnoreAlpha) {
    EXPECT_NEAR(Color::White().Grayscale(), 1.0f, 1e-6f);
    // Pure red shows the weight of the red channel by itself.
    EXPECT_NEAR(Color(1, 0, 0, 0).Grayscale(), 0.299f, 1e-6f);
    EXPECT_FLOAT_EQ(Color(0.2f, 0.7f, 0.4f, 5).MaxColorComponent(), 0.7f);
}

TEST(ColorTest, PrintsRgbaWithThreeDecimals) {
    std::ostringstream os;
    os << Color::Yellow();
    EXPECT_EQ(os.str(), "RGBA(1.000, 0.922, 0.016, 1.000)");
}

} // namespace
} // namespace pelto

/*
 * Checks conversion between float colours and byte colours in both directions, including clamping,
 * rounding and NaN.
 */
#include "Engine/Math/Color32.h"

#include <gtest/gtest.h>
#include <limits>

namespace pelto {
namespace {

TEST(Color32Test, FromColorClampsAndRoundsToNearest) {
    struct Case {
        float channel;
        uint8_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and becomes 128, while 0.499 gives
    // about 127.2 and becomes 127. NaN must map to 0.
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {0.2f, 51},
        {0.5f, 128},
        {0.499f, 127},
        {1.5f, 255},
        {-0.1f, 0},
        {nan, 0},
        {1.0f / 255.0f * 0.49f, 0},
        {1.0f / 255.0f * 0.51f, 1},
    };
    for (const Case& c : cases) {
        Color32 c32 = Color(c.channel, c.channel, c.channel, c.channel);
        EXPECT_EQ(c32, Color32(c.expected, c.expected, c.expected, c.expected)) << c.channel;
    }
    EXPECT_EQ(Color32(Color::Yellow()), Color32(255, 235, 4, 255));
}

TEST(Color32Test, EveryByteSurvivesARoundTripThroughColor) {
    for (int i = 0; i < 256; ++i) {
        uint8_t v = static_cast<uint8_t>(i);
        // Red and blue run in opposite directions, so swapped channels would show.
        Color c = Color32(v, 0, 255 - v, v);
        EXPECT_EQ(Color32(c), Color32(v, 0, 255 - v, v)) << i;
    }
    EXPECT_EQ(Color(Color32(255, 51, 0, 255)), Color(1, 0.2f, 0, 1));
}

} // namespace
} // namespace pelto

#include "Lib/Extensions/RandomExtensions.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

TEST(RandomExtensionsTest, FloatsAreTheGeneratorsDoublesInSinglePrecision) {
    SystemRandom rand(0);
    EXPECT_EQ(RandomExtensions::NextFloat(rand), static_cast<float>(1559595546 / 2147483647.0));
    // (max - min) × u + min with u = 1755192844 / 2147483647.
    EXPECT_EQ(RandomExtensions::Range(rand, 2, -4), -6 * static_cast<float>(1755192844 / 2147483647.0) + 2);
}

// Seed 739145's 88th double is 0.9999999958, which rounds to 1.0f.
TEST(RandomExtensionsTest, NextFloatStaysBelowOne) {
    SystemRandom rand(739145);
    for (int i = 0; i < 87; ++i) {
        rand.NextDouble();
    }
    SystemRandom same(739145);
    for (int i = 0; i < 87; ++i) {
        same.NextDouble();
    }
    ASSERT_EQ(static_cast<float>(same.NextDouble()), 1.0f);
    EXPECT_LT(RandomExtensions::NextFloat(rand), 1.0f);
}

} // namespace
} // namespace pelto

/*
 * Pins down the edge behaviour of the scalar helpers: tolerance, rounding, wrapping, interpolation
 * and stepping. Most of the work is in inputs where a plain formula goes wrong, such as halves,
 * NaN, values beyond int, angles across the 0/360 seam and a range of zero width.
 */
#include "Engine/Math/Mathf.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace pelto {
namespace {

TEST(MathfTest, ApproximatelyIsRelativeForLargeValuesAndAlmostExactNearZero) {
    struct Case {
        float a, b;
        bool expected;
    };
    // At 1e6 a difference of 0.5 passes and 2 fails, while at 0 even 1e-7 fails, so the tolerance
    // has to grow with the size of the values.
    const Case cases[] = {
        {0.0f, Mathf::Epsilon, true}, {0.0f, 0.0f, true},         {0.0f, 1e-43f, false},
        {0.0f, 1e-7f, false},         {1.0f, 1.0000001f, true},   {1.0f, 1.00001f, false},
        {1e6f, 1e6f + 0.5f, true},    {1e6f, 1e6f + 2.0f, false}, {1e30f, 1.0000001e30f, true},
        {-1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // The swapped call checks that the order of the arguments doesn't matter.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}

TEST(MathfTest, RoundToIntSendsHalvesToTheEvenNeighbourAndSaturates) {
    struct Case {
        float f;
        int expected;
    };
    // 1.5 and 2.5 both give 2, the even neighbour. Converting NaN or an out-of-range float to int
    // is undefined in C++, so those inputs need fixed answers: 0, INT_MAX and INT_MIN.
    const Case cases[] = {
        {0.5f, 0},        {1.5f, 2},         {2.5f, 2},
        {-0.5f, 0},       {-1.5f, -2},       {2.4999f, 2},
        {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.f), c.expected) << c.f;
    }
}

TEST(MathfTest, RepeatStaysInsideTheHalfOpenRange) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(370.0f, 360.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10.0f, 360.0f), 350.0f);
    // A tiny negative value would otherwise round up to exactly the length.
    float r = Mathf::Repeat(-1e-6f, 360.0f);
    // Floats just below 360 are about 3e-5 apart, so 360 - 1e-6 has no float of its own and lands
    // on 360.
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 360.0f);
}

TEST(MathfTest, DeltaAngleTakesTheShortWayRound) {
    struct Case {
        float a, b, expected;
    };
    // Results lie in (-180, 180]: both 180 and -180 come out as +180, and 190 becomes 190 - 360 =
    // -170.
    const Case cases[] = {
        {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {720, 30, 30}, {0, 190, -170},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.a, c.b), c.expected) << c.a << " -> " << c.b;
    }
    // The result is not wrapped: 350 plus half of the 20 degree turn is 360, not 0. With t = 2
    // clamped to 1 it is 370, not 10.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 2.0f), 370.0f);
}

TEST(MathfTest, InterpolationHelpersClampWhereTheyShould) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
    // A range of zero width would divide by zero, so it answers 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625, times the range of 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, -1.0f), 0.0f);
}

TEST(MathfTest, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 2, 3), 2.0f);
}

TEST(MathfTest, SignCountsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive too.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

} // namespace
} // namespace pelto

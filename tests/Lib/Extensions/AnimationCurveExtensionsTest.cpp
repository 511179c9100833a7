/*
 * Checks the two ready-made smooth curves against their formula, at their ends and for identity,
 * and then the search for the largest and smallest key value of a curve.
 */
#include "Lib/Extensions/AnimationCurveExtensions.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelto {
namespace {

TEST(AnimationCurveExtensionsTest, SmoothCurvesAreTheSmoothStepAndItsMirror) {
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        // At t = 0.25 this is 0.1875 - 0.03125 = 0.15625, and the falling curve must give the
        // rest, 0.84375.
        const float smooth = 3 * t * t - 2 * t * t * t;
        EXPECT_NEAR(AnimationCurveExtensions::Smooth01().Evaluate(t), smooth, 1e-6f) << "t = " << t;
        EXPECT_NEAR(AnimationCurveExtensions::Smooth10().Evaluate(t), 1 - smooth, 1e-6f) << "t = " << t;
    }
}

TEST(AnimationCurveExtensionsTest, SmoothCurvesHoldTheirEndsOutsideZeroToOne) {
    EXPECT_EQ(AnimationCurveExtensions::Smooth01().Evaluate(-0.5f), 0);
    EXPECT_EQ(AnimationCurveExtensions::Smooth01().Evaluate(1.5f), 1);
    EXPECT_EQ(AnimationCurveExtensions::Smooth10().Evaluate(-0.5f), 1);
    EXPECT_EQ(AnimationCurveExtensions::Smooth10().Evaluate(1.5f), 0);
}

TEST(AnimationCurveExtensionsTest, SmoothCurvesAreBuiltOnce) {
    EXPECT_EQ(&AnimationCurveExtensions::Smooth01(), &AnimationCurveExtensions::Smooth01());
    EXPECT_EQ(&AnimationCurveExtensions::Smooth10(), &AnimationCurveExtensions::Smooth10());
}

TEST(AnimationCurveExtensionsTest, MaxStartsFromZeroAndMinFromTheLargestFloat) {
    // Both values lie below zero, so the maximum stays at its starting value 0 and does not become
    // -1. Callers cannot read the largest key from a curve that is negative throughout.
    const AnimationCurve negative({{0, -3}, {1, -1}});
    const AnimationCurve mixed({{0, 2}, {1, -4}, {2, 5}});
    // Without keys nothing replaces the starting values, so they come back as the results.
    const AnimationCurve none;
    EXPECT_EQ(AnimationCurveExtensions::GetMax(negative), 0);
    EXPECT_EQ(AnimationCurveExtensions::GetMax(mixed), 5);
    EXPECT_EQ(AnimationCurveExtensions::GetMax(none), 0);
    EXPECT_EQ(AnimationCurveExtensions::GetMin(negative), -3);
    EXPECT_EQ(AnimationCurveExtensions::GetMin(mixed), -4);
    EXPECT_EQ(AnimationCurveExtensions::GetMin(none), std::numeric_limits<float>::max());
}

} // namespace
} // namespace pelto

/*
 * Checks AnimationCurve, which turns a list of keyframes into a value for any time. Keys are kept
 * sorted however they are added, and Evaluate relies on that order to blend between neighbours
 * with a Hermite cubic. The tests cover the curve's shape, the factories, times outside the keys,
 * and input that is refused or not finite.
 */
#include "Engine/Animation/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace pelto {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurveTest, EvaluatesToTheKeyValuesAtTheKeys) {
    // A key is written as time, value, incoming tangent, outgoing tangent. The uneven tangents
    // must not disturb the values at the keys themselves.
    const AnimationCurve curve({{0, 1, 0, 3}, {1, 4, -2, 5}, {3, -2, 1, 0}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 4);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), -2);
}

// Hermite segments reproduce any cubic whose values and slopes they are given; f(t) = t³ here, with
// segments of different lengths, so tangents that were not scaled by the segment length would show.
TEST(AnimationCurveTest, BetweenKeysFollowsTheHermiteCubic) {
    const auto key = [](float t) { return Keyframe(t, t * t * t, 3 * t * t, 3 * t * t); };
    const AnimationCurve curve({key(-1), key(0.5f), key(3)});
    // The samples fall in both segments, which are 1.5 and 2.5 long.
    for (float t : {-0.75f, -0.1f, 0.25f, 0.6f, 1.0f, 2.0f, 2.9f}) {
        EXPECT_NEAR(curve.Evaluate(t), t * t * t, 1e-4f) << "t = " << t;
    }
}

TEST(AnimationCurveTest, HoldsTheEndValuesOutsideTheKeys) {
    const AnimationCurve curve = AnimationCurve::Linear(1, 10, 2, 20);
    EXPECT_EQ(curve.Evaluate(0.5f), 10);
    EXPECT_EQ(curve.Evaluate(-kInf), 10);
    EXPECT_EQ(curve.Evaluate(2.5f), 20);
    EXPECT_EQ(curve.Evaluate(kInf), 20);
}

TEST(AnimationCurveTest, OneKeyIsConstantAndNoKeysIsZero) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
    const AnimationCurve one({{2, 7, 5, 5}});
    EXPECT_EQ(one.Evaluate(-1), 7);
    EXPECT_EQ(one.Evaluate(2), 7);
    EXPECT_EQ(one.Evaluate(9), 7);
}

TEST(AnimationCurveTest, AnInfiniteTangentHoldsTheValueUntilTheNextKey) {
    // The infinity is the first key's outgoing tangent, so the curve steps: 1 up to just before
    // time 1, then 5 at the key.
    const AnimationCurve curve({{0, 1, 0, kInf}, {1, 5, 0, 0}});
    EXPECT_EQ(curve.Evaluate(0.99f), 1);
    EXPECT_EQ(curve.Evaluate(1), 5);
}

TEST(AnimationCurveTest, FactoriesMakeTheirShapes) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 2.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 7.5f);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
    EXPECT_FLOAT_EQ(ease.Evaluate(1), 5);
    // A quarter of the way along, s = 0.25 in 3s² - 2s³ gives 0.15625, so the value is 1.5625 out
    // of 10.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 10 * (3 * 0.0625f - 2 * 0.015625f));

    const AnimationCurve constant = AnimationCurve::Constant(0, 4, 3);
    EXPECT_EQ(constant.Evaluate(1.3f), 3);

    // A zero-length span gives a single key rather than dividing by zero.
    const AnimationCurve point = AnimationCurve::Linear(1, 2, 1, 8);
    // Of the two keys at time 1 the first is kept, so the value is 2 and not 8.
    ASSERT_EQ(point.keys.size(), 1u);
    EXPECT_EQ(point.Evaluate(5), 2);
}

TEST(AnimationCurveTest, KeysAreKeptInTimeOrder) {
    AnimationCurve curve;
    // AddKey returns the index where the key landed: time 0 goes in front of time 2 at index 0,
    // and time 1 between them at index 1. A second key at a time already taken returns -1 and
    // leaves the old value of 10.
    EXPECT_EQ(curve.AddKey(2, 20), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(1, 10), 1);
    EXPECT_EQ(curve.AddKey(1, 99), -1);
    ASSERT_EQ(curve.keys.size(), 3u);
    EXPECT_EQ(curve.keys[1].value, 10);

    const AnimationCurve unsorted({{3, 30}, {1, 10}, {2, 20}});
    EXPECT_EQ(unsorted.keys[0].time, 1);
    EXPECT_EQ(unsorted.keys[2].time, 3);
}

TEST(AnimationCurveTest, NonFiniteKeyTimesAreRefused) {
    AnimationCurve curve;
    EXPECT_THROW(curve.AddKey(std::nanf(""), 1), std::invalid_argument);
    EXPECT_THROW(curve.AddKey(kInf, 1), std::invalid_argument);
    EXPECT_THROW(AnimationCurve({{0, 0}, {std::nanf(""), 1}}), std::invalid_argument);
    // A refused key leaves the list as it was.
    EXPECT_TRUE(curve.keys.empty());
}

TEST(AnimationCurveTest, NanTimeEvaluatesToNan) {
    const AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
    EXPECT_TRUE(std::isnan(curve.Evaluate(std::nanf(""))));
}

} // namespace
} // namespace pelto

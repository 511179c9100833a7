/*
 * Checks the sign conventions, units and bounds of the 2D vector helpers. Two conventions meet
 * here: target angles grow clockwise with y up, while rotations and the cross product are positive
 * counter-clockwise. The random test seeds the generator first, so its draws repeat from run to
 * run.
 */
#include "Lib/Extensions/Vector2Extensions.h"

#include "Engine/Core/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelto {
namespace {

using V2 = Vector2Extensions;

TEST(Vector2ExtensionsTest, TargetAngleIsPositiveClockwiseWithYUp) {
    const Vector2 up{0, 1};
    struct Case {
        Vector2 target;
        float expected;
    } cases[] = {
        {{1, 0}, 90}, {{-1, 0}, -90},   {{0, 5}, 0},
        {{1, 1}, 45}, {{-3, -3}, -135}, {{0, -1}, 180}, // straight behind reads 180, never -180
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(V2::TargetAngle(up, c.target), c.expected, 1e-4f) << c.target;
    }
    EXPECT_EQ(V2::TargetAngle({1, 0}, {-1, 0}), 180.0f);
    EXPECT_EQ(V2::TargetAngle({0, -1}, {0, 1}), 180.0f);
}

// For example, (0, 0) with (-1, -1) has the dot product -0 + -0 = -0, and atan2 of a zero over -0
// is plus or minus pi instead of 0.
TEST(Vector2ExtensionsTest, TargetAngleWithAZeroVectorIsZero) {
    // Negative components make the products negative zeros, which must not turn into 180.
    const Vector2 others[] = {{1, 0}, {-1, -1}, {0, -1}, {-2, 0}};
    for (Vector2 other : others) {
        EXPECT_EQ(V2::TargetAngle(Vector2::Zero(), other), 0.0f) << other;
        EXPECT_EQ(V2::TargetAngle(other, Vector2::Zero()), 0.0f) << other;
    }
    EXPECT_EQ(V2::TargetAngle({-0.0f, -0.0f}, {-1, -1}), 0.0f);
}

TEST(Vector2ExtensionsTest, RotatingCounterClockwiseReadsAsANegativeTargetAngle) {
    const Vector2 v{2, 1};
    // The turns stay below 180 because the angle wraps there: 190 degrees counter-clockwise would
    // read as 170, not -190.
    for (float deg : {10.0f, 30.0f, 90.0f, 170.0f}) {
        EXPECT_NEAR(V2::TargetAngle(v, V2::RotateDeg(v, deg)), -deg, 1e-3f) << deg;
        EXPECT_NEAR(V2::TargetAngle(v, V2::RotateDeg(v, -deg)), deg, 1e-3f) << deg;
    }
    EXPECT_EQ(V2::RotateDeg({1, 0}, 90), Vector2(0, 1));
    EXPECT_EQ(V2::RotateRad({1, 0}, 3.14159265f), Vector2(-1, 0));
}

TEST(Vector2ExtensionsTest, ForwardToTargetPositionAngleMeasuresFromThePosition) {
    // The offset (6, 5) - (5, 5) = (1, 0) lies to the right of forward. Taking (6, 5) itself as
    // the direction would give about 50 degrees.
    EXPECT_NEAR(V2::ForwardToTargetPositionAngle({5, 5}, {0, 1}, {6, 5}), 90, 1e-4f);
    EXPECT_NEAR(V2::ForwardToTargetPositionAngle({5, 5}, {0, 1}, {5, 4}), 180, 1e-4f);
}

TEST(Vector2ExtensionsTest, RandomRotationStaysWithinItsRangeAndKeepsTheLength) {
    Random::InitState(3);
    const Vector2 v{0, 2};
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        const Vector2 r = V2::RandomRotateDeg(v, 20);
        EXPECT_NEAR(r.Magnitude(), 2.0f, 1e-5f);
        // The angle is signed, so its size is taken to hold turns to either side against one
        // limit.
        const float angle = std::fabs(V2::TargetAngle(v, r));
        EXPECT_LE(angle, 20.001f);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 15.0f) << "the degree range must be converted, not used as radians or shrunk";
    EXPECT_EQ(V2::RandomRotateRad(v, 0), v);
}

TEST(Vector2ExtensionsTest, CrossIsPositiveFromRightToUp) {
    // 1 × 1 - 0 × 0 = 1. The same pair has a target angle of -90, so the two signs are opposite.
    EXPECT_EQ(V2::Cross({1, 0}, {0, 1}), 1.0f);
    EXPECT_EQ(V2::Cross({0, 1}, {1, 0}), -1.0f);
    EXPECT_EQ(V2::Dot({1, 2}, {3, 4}), 11.0f);
}

TEST(Vector2ExtensionsTest, NearCheckIncludesTheDistance) {
    // The points differ by (3, 4), which is exactly 5 long, so the first check sits right on the
    // bound.
    EXPECT_TRUE(V2::NearCheck({1, 1}, {4, 5}, 5));
    EXPECT_FALSE(V2::NearCheck({1, 1}, {4, 5}, 4.99f));
}

TEST(Vector2ExtensionsTest, ToVector3XZPutsYOnTheGroundAxis) {
    const Vector3 v = V2::ToVector3XZ({1, 2});
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 2.0f);
}

} // namespace
} // namespace pelto

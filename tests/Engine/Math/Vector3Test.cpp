/*
 * Checks the 3D vector operations against values worked out by hand, with right, up and forward as
 * x, y and z. Much of it concerns input without a usable direction, such as zero or tiny vectors
 * and a zero normal, where the answer must be a fixed value and not NaN. The interpolation and
 * stepping tests separate the functions that clamp from those that run past the end.
 */
#include "Engine/Math/Vector3.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace pelto {
namespace {

TEST(Vector3Test, CrossUsesTheUsualFormula) {
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    // Worked out: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
}

TEST(Vector3Test, NormalizedOfATinyVectorIsZero) {
    // Each vector here is shorter than 2e-6, too short to give a reliable direction.
    EXPECT_EQ(Vector3(1e-6f, 1e-6f, 1e-6f).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector3(0, 0, 1e-4f).Normalized(), Vector3::Forward());
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).Normalized().Magnitude(), 1.0f);
}

TEST(Vector3Test, AngleIsUnsignedClampedAndZeroForZeroVectors) {
    struct Case {
        Vector3 from, to;
        float expected;
    };
    // The last entry has its two vectors at a right angle, but they are so short that they count
    // as zero and give 0.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), 90},
        {Vector3::Forward(), Vector3::Back(), 180},
        {Vector3::Forward(), Vector3(1, 0, 1), 45},
        // Rounding pushes the cosine to +-1.00000012 for these; unclamped acos would give NaN.
        {Vector3(0.7892133f, 0.73004055f, 0.752778292f),
         Vector3(0.7892133f, 0.73004055f, 0.752778292f) * 6.58293819f, 0},
        {Vector3(0.0663305521f, -0.176424265f, 0.915779114f),
         Vector3(0.0663305521f, -0.176424265f, 0.915779114f) * -6.04898214f, 180},
        {Vector3::Zero(), Vector3::Right(), 0},
        {Vector3(1e-10f, 0, 0), Vector3(0, 1e-10f, 0), 0},
    };
    for (const Case& c : cases) {
        float angle = Vector3::Angle(c.from, c.to);
        EXPECT_FALSE(std::isnan(angle)) << c.from << " -> " << c.to;
        // The arc cosine is steep near 1: one float step below 1 is already 0.0198 degrees, which
        // the tolerance has to let through.
        EXPECT_NEAR(angle, c.expected, 2e-2f) << c.from << " -> " << c.to;
    }
}

TEST(Vector3Test, SignedAngleFollowsTheTurnAboutTheAxis) {
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90, 1e-4f);
    // Turning the axis round flips the sign while the angle stays the same.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Down()), -90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90, 1e-4f);
}

TEST(Vector3Test, ProjectionsSplitAVectorAlongAndAcrossANormal) {
    Vector3 v(3, 4, 5);
    // The normal's length of 2 must not scale the result. The two parts add up to v: (0, 4, 0) +
    // (3, 0, 5).
    EXPECT_EQ(Vector3::Project(v, {0, 2, 0}), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::ProjectOnPlane(v, {0, 2, 0}), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    // A zero normal defines no plane, so nothing is taken away.
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::Zero()), v);
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::Up()), Vector3(1, 1, 0));
}

TEST(Vector3Test, ClampMagnitudeShortensOnlyLongVectors) {
    // The length is 5, so a limit of 2.5 halves each component.
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 2.5f), Vector3(0, 1.5f, 2));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 10), Vector3(0, 3, 4));
    // A negative limit acts as 0; scaling by it would turn the vector round.
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, -1), Vector3::Zero());
}

TEST(Vector3Test, MoveTowardsStepsByMaxDeltaAndStopsAtTheTarget) {
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), Vector3(0, 0, 4));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 4), Vector3(0, 0, 1));
}

TEST(Vector3Test, SlerpTurnsTheDirectionAndInterpolatesTheLength) {
    Vector3 half = Vector3::Slerp(Vector3::Forward(), Vector3::Right() * 3.0f, 0.5f);
    // Length and direction are blended apart: half way from 1 to 3 is 2, and half of 90 degrees is
    // 45. A straight Lerp would give (1.5, 0, 0.5), which is shorter.
    EXPECT_NEAR(half.Magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(half, Vector3::Forward()), 45.0f, 1e-3f);
    EXPECT_EQ(Vector3::Slerp(Vector3::Forward(), Vector3::Right(), 0), Vector3::Forward());
    // t = 2 is clamped to 1.
    EXPECT_EQ(Vector3::Slerp(Vector3::Forward(), Vector3::Right(), 2), Vector3::Right());

    // Opposite directions still give a half-way direction at a right angle, not a zero vector.
    Vector3 across = Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f);
    // A straight average of the two would cancel to zero here, so a direction to turn through has
    // to be picked; which one is left open.
    EXPECT_NEAR(across.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(across, Vector3::Forward()), 90.0f, 1e-3f);
}

TEST(Vector3Test, LerpClampsAndLerpUnclampedExtrapolates) {
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f), Vector3(3, 6, 9));
}

TEST(Vector3Test, PrintsWithTwoDecimals) {
    std::ostringstream os;
    os << Vector3(1, 2, 3);
    EXPECT_EQ(os.str(), "(1.00, 2.00, 3.00)");
}

} // namespace
} // namespace pelto

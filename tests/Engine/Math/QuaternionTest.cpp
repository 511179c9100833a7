/*
 * Checks rotations mostly by what they do to vectors, since a quaternion and its negation are the
 * same rotation and compare equal here. The convention is left-handed: +90 about y turns forward
 * to right, and Euler angles apply z, then x, then y. From there the tests go through the ways to
 * build a rotation, the ways to read it back as angles or an axis, and blending between two. Many
 * inputs are degenerate ones, such as zero vectors, parallel or opposite directions and gimbal
 * lock, where a direct formula would divide by zero or lose an axis.
 */
#include "Engine/Math/Quaternion.h"

#include "Engine/Math/Mathf.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace pelto {
namespace {

// Gives the other quaternion for the same rotation, used to check that code takes the short way
// and doesn't trust the sign of w.
Quaternion Negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Compares component by component, because == would also accept the negated quaternion.
void ExpectSameComponents(Quaternion a, Quaternion b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

TEST(QuaternionTest, RotationsTurnTheLeftHandedWay) {
    struct Case {
        const char* name;
        Quaternion q;
        Vector3 v, expected;
    };
    // The single-axis cases fix the sign of each turn. The last two combine axes and fix the
    // order, which single turns can't show.
    const Case cases[] = {
        {"yaw 90 turns forward to right", Quaternion::Euler(0, 90, 0), Vector3::Forward(), Vector3::Right()},
        {"pitch 90 turns forward down", Quaternion::Euler(90, 0, 0), Vector3::Forward(), Vector3::Down()},
        {"roll 90 turns right up", Quaternion::Euler(0, 0, 90), Vector3::Right(), Vector3::Up()},
        {"angle-axis about up", Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Forward(),
         Vector3::Right()},
        // z is applied before y: up rolls to left, then yaws to forward.
        {"roll then yaw", Quaternion::Euler(0, 90, 90), Vector3::Up(), Vector3::Forward()},
        // x is applied before y: forward pitches down and yaw leaves it there.
        {"pitch then yaw", Quaternion::Euler(90, 90, 0), Vector3::Forward(), Vector3::Down()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.q * c.v, c.expected) << c.name;
    }
}

TEST(QuaternionTest, EulerComposesYawPitchRoll) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // In a product the right-hand factor acts first, so this is roll, then pitch, then yaw.
    Quaternion composed =
        Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
    EXPECT_EQ(q, composed);
    EXPECT_EQ(Quaternion::Euler(Vector3(30, 40, 50)), q);
}

TEST(QuaternionTest, EulerAnglesReadBackNormalised) {
    // Angles come back in [0, 360): -10 reads as 350 and 370 as 10.
    Vector3 e = Quaternion::Euler(-10, 370, 0).EulerAngles();
    EXPECT_NEAR(e.x, 350, 1e-3f);
    EXPECT_NEAR(e.y, 10, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
}

// Every triple read back lies in [0, 360) and rebuilds the same rotation; away from gimbal lock with
// x in [-90, 90] the angles themselves come back.
TEST(QuaternionTest, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 degrees;
        bool sameAngles;
    };
    // The last six can't return their own numbers. A pitch of 120 is the same rotation as (60,
    // 180, 180), and at a pitch of 90 or -90 yaw and roll turn about the same line, so just their
    // combination survives. The entry with y = -1e-4 sits at the seam, where wrapping must not
    // produce 360 itself.
    const Case cases[] = {
        {{0, 0, 0}, true},
        {{10, 20, 30}, true},
        {{-45, 135, -170}, true},
        {{89, 10, 20}, true},
        {{-89.5f, 200, 359}, true},
        {{45, 0, 180}, true},
        {{359.9f, 359.9f, 359.9f}, true},
        {{0, -1e-4f, 0}, true},
        {{120, 0, 0}, false},
        {{200, 30, 60}, false},
        {{90, 30, 40}, false},
        {{-90, 30, 40}, false},
        {{270, 0, 0}, false},
        {{90, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::Euler(c.degrees);
        Vector3 e = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << c.degrees;
            EXPECT_LT(e[i], 360.0f) << c.degrees;
            if (c.sameAngles) {
                // DeltaAngle makes -45 and 315 count as equal, and also 359.9999 and 0.
                EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.degrees[i]), 0.0f, 2e-3f) << c.degrees << " read " << e;
            }
        }
        // The check that holds for every case, whichever angles were chosen.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), q), 1e-2f) << c.degrees << " read " << e;
    }
}

TEST(QuaternionTest, EulerAnglesAtGimbalLockPutTheWholeTurnInY) {
    Vector3 e = Quaternion::Euler(90, 30, 40).EulerAngles();
    EXPECT_NEAR(e.x, 90, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    // Looking straight down, yaw and roll cancel: 30 - 40 = -10, which reads as 350 once the roll
    // is set to 0.
    EXPECT_NEAR(e.y, 350, 1e-2f);
}

TEST(QuaternionTest, LookRotationFacesForwardWithUpAsCloseAsPossible) {
    struct Case {
        Vector3 forward, up;
    };
    // None of the forward vectors is parallel to its up. Several are not of unit length or not at
    // right angles to up, so both have to be adjusted inside.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Up()},    {Vector3::Right(), Vector3::Up()},
        {Vector3(1, 2, 3), Vector3::Up()},      {Vector3(0, -1, 0.2f), Vector3::Up()},
        {Vector3(-4, 0, -1), Vector3(1, 1, 0)},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_EQ(q * Vector3::Forward(), c.forward.Normalized()) << c.forward;
        // Forward is met exactly; up keeps only its part at right angles to forward.
        EXPECT_EQ(q * Vector3::Up(), Vector3::ProjectOnPlane(c.up, c.forward).Normalized()) << c.forward;
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-6f);
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0));
}

TEST(QuaternionTest, LookRotationHandlesDegenerateInput) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // With forward along up, the cross product that would give the right axis is zero. The roll is
    // then free, so the checks ask for a unit quaternion facing the right way and leave up alone.
    const Vector3 parallel[] = {Vector3::Up(), Vector3::Down(), Vector3(0, 5, 0)};
    for (Vector3 forward : parallel) {
        Quaternion q = Quaternion::LookRotation(forward, Vector3::Up());
        EXPECT_FALSE(std::isnan(q.w)) << forward;
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-6f) << forward;
        EXPECT_EQ(q * Vector3::Forward(), forward.Normalized()) << forward;
    }
    // A zero up vector must not stop the rotation from facing forward.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Back(), Vector3::Zero()) * Vector3::Forward(),
              Vector3::Back());
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionOntoAnother) {
    struct Case {
        Vector3 from, to;
    };
    // Three pairs are opposite, where the cross product is zero and an axis must be chosen. The
    // last pair is already aligned. Lengths differ in places, because only the directions may
    // count.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right()}, {Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)},
        {Vector3::Forward(), Vector3::Back()},  {Vector3::Up(), Vector3::Down() * 3.0f},
        {Vector3::Right(), Vector3::Left()},    {Vector3(1, 1, 1), Vector3(1, 1, 1) * 2.0f},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_EQ(q * c.from.Normalized(), c.to.Normalized()) << c.from << " -> " << c.to;
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-6f);
    }
    // Half a turn from forward to back keeps up where it was.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(), Vector3::Up());
    // A zero vector has no direction, so no turn is made.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(QuaternionTest, SlerpHitsTheEndPointsAndTakesTheShortPath) {
    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = Quaternion::Euler(40, -60, 5);
    ExpectSameComponents(Quaternion::Slerp(a, b, 0), a, 1e-6f);
    ExpectSameComponents(Quaternion::Slerp(a, b, 1), b, 1e-6f);
    // t is clamped to [0, 1], so -1 and 2 give the end points.
    EXPECT_EQ(Quaternion::Slerp(a, b, -1), a);
    EXPECT_EQ(Quaternion::Slerp(a, b, 2), b);

    Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    EXPECT_EQ(Quaternion::Slerp(Quaternion::Identity(), yaw90, 0.5f), Quaternion::Euler(0, 45, 0));
    // -q is the same rotation; the short way to it is still 45 degrees at half way.
    EXPECT_EQ(Quaternion::Slerp(Quaternion::Identity(), Negated(yaw90), 0.5f), Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(Quaternion::Lerp(Quaternion::Identity(), Negated(yaw90), 0.5f), Quaternion::Euler(0, 45, 0));
    // Unclamped, t = 2 goes on past the target: twice 90 degrees is 180.
    EXPECT_EQ(Quaternion::SlerpUnclamped(Quaternion::Identity(), yaw90, 2), Quaternion::Euler(0, 180, 0));
}

TEST(QuaternionTest, AngleAxisRoundTripsThroughToAngleAxis) {
    // The axis is not of unit length; it is normalised on the way in, so the angle stays 30.
    Quaternion q = Quaternion::AngleAxis(30, {1, 2, 3});
    float degrees = 0;
    Vector3 axis;
    q.ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 30, 1e-4f);
    EXPECT_EQ(axis, Vector3(1, 2, 3).Normalized());

    // Reuses the variables that still hold 30 degrees and the old axis, so both must be written
    // again. No turn has no axis of its own, and right is given.
    Quaternion::Identity().ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_EQ(axis, Vector3::Right());
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
}

TEST(QuaternionTest, AngleMeasuresTheTurnBetweenRotations) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 30, 0)), 20, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 180, 0)), 180, 1e-3f);
    // Here w is negative, and twice its arc cosine would say 270 degrees. The same rotation is
    // reached by turning 90.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Negated(Quaternion::Euler(0, 90, 0))), 90, 1e-3f);
    // Small turns are still measured, not rounded to zero.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0.05f, 0, 0)), 0.05f, 1e-4f);
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    Quaternion q = Quaternion::Euler(12, -70, 145);
    Vector3 v(1, 2, 3);
    EXPECT_EQ(Quaternion::Inverse(q) * (q * v), v);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::Identity());
    // Not unit length: still the inverse.
    Quaternion doubled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    // Normalising removes the length of the product, so what is compared is the rotation.
    EXPECT_EQ(Quaternion::Normalize(doubled * Quaternion::Inverse(doubled)), Quaternion::Identity());
    // A zero quaternion can't be scaled to length 1 and becomes the identity.
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::Identity());
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostMaxDegrees) {
    Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), to, 30), Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), to, 100), to);
    // With no angle left, a step taken as a share of the angle would divide by zero.
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 5), to);
}

TEST(QuaternionTest, EqualityMeansTheSameRotation) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    // Every component differs in sign here, so equality can't be a comparison of components.
    EXPECT_EQ(q, Negated(q));
    EXPECT_NE(q, Quaternion::Euler(11, 20, 30));
}

TEST(QuaternionTest, PrintsComponentsInXyzwOrder) {
    std::ostringstream os;
    os << Quaternion::Identity();
    EXPECT_EQ(os.str(), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

} // namespace
} // namespace pelto

/*
 * Checks the 3D vector helpers: single coordinates, rounding, distances, rotations, ground
 * headings and random cones. Rotations are compared with the engine's quaternions, and a few fixed
 * directions pin down the turning sense. The cone tests depend on the state of the shared random
 * generator, so they seed it before drawing, and seed it again wherever two results must come from
 * the same draws.
 */
#include "Lib/Extensions/Vector3Extensions.h"

#include "Engine/Core/Random.h"
#include "Engine/Math/Quaternion.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace pelto {
namespace {

using V3 = Vector3Extensions;

TEST(Vector3ExtensionsTest, SingleCoordinateHelpersTouchOnlyTheirCoordinate) {
    // Three different values, so a helper that changes or reads the wrong coordinate gives a
    // visibly different vector.
    const Vector3 v{2, 3, 4};
    struct Case {
        const char* name;
        Vector3 result;
        Vector3 expected;
    } cases[] = {
        {"SetX", V3::SetX(v, 9), {9, 3, 4}}, {"SetY", V3::SetY(v, 9), {2, 9, 4}},
        {"SetZ", V3::SetZ(v, 9), {2, 3, 9}}, {"AddX", V3::AddX(v, 1), {3, 3, 4}},
        {"AddY", V3::AddY(v, 1), {2, 4, 4}}, {"AddZ", V3::AddZ(v, 1), {2, 3, 5}},
        {"MulX", V3::MulX(v, 2), {4, 3, 4}}, {"MulY", V3::MulY(v, 2), {2, 6, 4}},
        {"MulZ", V3::MulZ(v, 2), {2, 3, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
}

TEST(Vector3ExtensionsTest, ConversionsToTwoDimensionsKeepTheNamedPlane) {
    EXPECT_EQ(V3::ToVector2({1, 2, 3}), Vector2(1, 2));
    EXPECT_EQ(V3::ToVector2XZ({1, 2, 3}), Vector2(1, 3));
}

TEST(Vector3ExtensionsTest, MinAndMaxCompareLengthsAndReturnTheSecondOnATie) {
    const Vector3 shortV{1, 0, 0};
    const Vector3 longV{0, -2, 0};
    // Taking the smaller of each coordinate would give (0, -2, 0) here, so this result shows that
    // whole vectors are compared by length.
    EXPECT_EQ(V3::Min(shortV, longV), shortV);
    EXPECT_EQ(V3::Min(longV, shortV), shortV);
    EXPECT_EQ(V3::Max(shortV, longV), longV);
    EXPECT_EQ(V3::Max(longV, shortV), longV);

    // Both vectors are 5 long: 3² + 4² = 25 and (-5)² = 25. The second argument therefore wins in
    // Min as well as in Max.
    const Vector3 first{3, 4, 0};
    const Vector3 second{0, 0, -5};
    EXPECT_EQ(V3::Min(first, second), second);
    EXPECT_EQ(V3::Max(first, second), second);
}

// Halves go to the even neighbour, so 0.5 gives 0 while 1.5 gives 2. In the last check y is 1.25 +
// 0.25 = 1.5, which rounds to 2; rounding the inputs first would give 1 + 0 = 1.
TEST(Vector3ExtensionsTest, RoundSendsHalvesToTheEvenNeighbourAndKeepsTheSign) {
    const Vector3 r = V3::Round({0.5f, 1.5f, -0.5f}, Vector3::Zero());
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.z, 0.0f);
    // The sign needs its own check because -0 == 0 holds, so the comparison above passes for
    // either zero.
    EXPECT_TRUE(std::signbit(r.z)) << "-0.5 rounds to -0";

    struct Case {
        float value;
        float expected;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {-1.5f, -2}, {-2.5f, -2},
                 {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {1e8f, 1e8f}};
    // Floats as large as 1e8 have no fractional part, so that case must come back unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(V3::Round({c.value, 0, 0}, Vector3::Zero()).x, c.expected) << c.value;
    }
    // The sum is rounded, not each input.
    EXPECT_EQ(V3::Round({0.25f, 1.25f, 0.75f}, {0.25f, 0.25f, 0.75f}), Vector3(0, 2, 2));
}

// NaN is tried in x, y and z in turn. The neighbours of a NaN must keep their values, including
// infinities of both signs.
TEST(Vector3ExtensionsTest, FixIfNaNZeroesOnlyNaNAndKeepsInfinities) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3 fixed = V3::FixIfNaN({nan, inf, -inf});
    EXPECT_EQ(fixed.x, 0.0f);
    EXPECT_EQ(fixed.y, inf);
    EXPECT_EQ(fixed.z, -inf);
    EXPECT_EQ(V3::FixIfNaN({1, nan, 3}).y, 0.0f);
    EXPECT_EQ(V3::FixIfNaN({1, 2, nan}), Vector3(1, 2, 0));
}

TEST(Vector3ExtensionsTest, NearChecksIncludeTheirBounds) {
    const Vector3 a{0, 0, 0};
    const Vector3 b{3, 4, 0};
    EXPECT_TRUE(V3::NearCheck(a, b, 5));
    EXPECT_FALSE(V3::NearCheck(a, b, 4.99f));
    // With two distances the check is a band from least to greatest, both included. The points are
    // 5 apart, so 5 to 5 still holds, while 5.01 to 6 and 1 to 4.99 miss it on either side.
    EXPECT_TRUE(V3::NearCheck(a, b, 5, 5));
    EXPECT_FALSE(V3::NearCheck(a, b, 5.01f, 6));
    EXPECT_FALSE(V3::NearCheck(a, b, 1, 4.99f));
    EXPECT_TRUE(V3::NearCheckX(a, b, 3));
    EXPECT_FALSE(V3::NearCheckX(a, b, 2.99f));
    EXPECT_TRUE(V3::NearCheckY(a, b, 4));
    EXPECT_FALSE(V3::NearCheckY(a, b, 3.99f));
    EXPECT_TRUE(V3::NearCheckZ(a, b, 0));
    // The other point lies on the negative side. A signed difference of -1 would pass as below
    // 0.5, so the size of the difference has to be compared.
    EXPECT_FALSE(V3::NearCheckZ(a, {0, 0, -1}, 0.5f));
}

// The axis formulas must turn the same way as the engine's rotations: about y by +90 degrees takes
// forward to right, about x takes forward down, about z takes right up.
TEST(Vector3ExtensionsTest, AxisRotationsAgreeWithQuaternionRotations) {
    // Pairs the degree and radian forms of one rotation with its axis, so both are held against
    // the same quaternion result.
    struct Axis {
        const char* name;
        std::function<Vector3(Vector3, float)> rotateDeg;
        std::function<Vector3(Vector3, float)> rotateRad;
        Vector3 axis;
    } axes[] = {
        {"x", V3::RotateXDeg, V3::RotateXRad, Vector3::Right()},
        {"y", V3::RotateYDeg, V3::RotateYRad, Vector3::Up()},
        {"z", V3::RotateZDeg, V3::RotateZRad, Vector3::Forward()},
    };
    const Vector3 vectors[] = {Vector3::Forward(), Vector3::Right(), Vector3::Up(), {1.5f, -2, 0.25f}};
    // Includes negative angles and 400, which is past a full turn and must act like 40.
    const float angles[] = {90, -90, 180, 37, -123.5f, 400};
    for (const Axis& a : axes) {
        for (Vector3 v : vectors) {
            for (float deg : angles) {
                const Vector3 expected = Quaternion::AngleAxis(deg, a.axis) * v;
                EXPECT_EQ(a.rotateDeg(v, deg), expected) << a.name << " " << v << " " << deg;
                // The factor is pi / 180, so the radian form gets the same turn as the degree
                // form.
                EXPECT_EQ(a.rotateRad(v, deg * 0.017453292f), expected) << a.name << " " << v << " " << deg;
            }
        }
    }
    // These results are written out, so they would still catch a turning sense that was reversed
    // in the formulas and the quaternions alike.
    EXPECT_EQ(V3::RotateYDeg(Vector3::Forward(), 90), Vector3::Right());
    EXPECT_EQ(V3::RotateXDeg(Vector3::Forward(), 90), Vector3::Down());
    EXPECT_EQ(V3::RotateZDeg(Vector3::Right(), 90), Vector3::Up());
}

TEST(Vector3ExtensionsTest, RotateAppliesEulerAnglesLikeQuaternionEuler) {
    // The single-axis entries test each angle alone. The mixed ones also depend on the order in
    // which the axes are applied, since 3D rotations do not commute.
    const Vector3 eulers[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {30, 45, 60}, {-80, 200, 10}, {90, 90, 0}};
    const Vector3 v{0.3f, -1.2f, 2.0f};
    for (Vector3 e : eulers) {
        EXPECT_EQ(V3::Rotate(v, e), Quaternion::Euler(e) * v) << e;
    }
}

TEST(Vector3ExtensionsTest, GroundHeadingIsPositiveClockwiseSeenFromAbove) {
    const Vector3 position{10, 5, 10};
    struct Case {
        Vector3 target;
        float expected;
    } cases[] = {
        {{11, 5, 10}, 90},  // to the right
        {{9, 5, 10}, -90},  // to the left
        {{10, 5, 12}, 0},   // ahead
        {{10, 5, 8}, 180},  // behind: 180, never -180
        {{11, 99, 11}, 45}, // height does not matter
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(V3::ForwardToTargetPositionXZAngle(position, Vector3::Forward(), c.target), c.expected,
                    1e-4f)
            << c.target;
        // In the two-dimensional forward, y stands for world z, so (0, 1) is the same heading as
        // Vector3::Forward().
        EXPECT_NEAR(V3::ForwardToTargetPositionXZAngle(position, Vector2(0, 1), c.target), c.expected, 1e-4f)
            << c.target;
        // This forward has a height and is not of unit length. Neither may matter: on the ground
        // it is (0, 2), straight ahead.
        EXPECT_NEAR(V3::ForwardToVectorXZAngle(Vector3(0, -3, 2), c.target - position), c.expected, 1e-4f)
            << c.target;
        EXPECT_NEAR(V3::ForwardToVectorXZAngle(Vector2(0, 2), c.target - position), c.expected, 1e-4f)
            << c.target;
    }
    // A forward pointing straight up has no heading.
    EXPECT_EQ(V3::ForwardToVectorXZAngle(Vector3::Up(), Vector3::Right()), 0.0f);
}

TEST(Vector3ExtensionsTest, RandomInsideConeStaysWithinTheConeAroundForward) {
    Random::InitState(7);
    const Vector3 up = Vector3::Up();
    const Vector3 forward = Vector3::Forward();
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        // The vector starts along the cone's axis, so its final angle to forward is the tilt
        // itself and can be held against the 30 degrees.
        const Vector3 r = V3::RandomInsideCone(forward * 2, up, forward, 30);
        EXPECT_NEAR(r.Magnitude(), 2.0f, 1e-4f);
        const float angle = Vector3::Angle(forward, r);
        EXPECT_LE(angle, 30.01f);
        widest = std::max(widest, angle);
    }
    EXPECT_GT(widest, 20.0f) << "the tilt should use the whole cone";
}

TEST(Vector3ExtensionsTest, RandomInsideConeDrawsTheSpinBeforeTheTilt) {
    const Vector3 v = Vector3::Forward();
    const Vector3 up = Vector3::Up();
    const Vector3 forward = Vector3::Forward();
    // Draws the two numbers by hand, spin first, as the helper is expected to. Swapping these
    // lines would hand each range the other's random value and break the expected vector.
    Random::InitState(99);
    const float spin = Random::Range(0.0f, 360.0f);
    const float tilt = Random::Range(0.0f, 50.0f);
    // Seeding again rewinds the generator, so the helper receives the same two draws.
    Random::InitState(99);
    const Vector3 r = V3::RandomInsideCone(v, up, forward, 50);
    // Tilted to the right about up, then spun about forward.
    const float t = tilt * 0.017453292f;
    const float s = spin * 0.017453292f;
    const Vector3 tilted{std::sin(t), 0, std::cos(t)};
    // The spin about forward leaves z alone and carries x round towards up. With a tilt of 30 and
    // a spin of 90 degrees, (0.5, 0, 0.866) becomes (0, 0.5, 0.866).
    const Vector3 expected{tilted.x * std::cos(s), tilted.x * std::sin(s), tilted.z};
    EXPECT_EQ(r, expected);
}

// A Transform comes from a scene object, so this test runs on the engine fixture; the others need
// vector maths and the random generator.
class Vector3ExtensionsNodeTest : public test::EngineFixture {};

TEST_F(Vector3ExtensionsNodeTest, RandomInsideConeOfANodeTurnsAboutTheNodesOwnAxes) {
    Transform& node = SceneObject::Create("node").transform();
    // Turns the node away from the world axes. Without this the last comparison could not tell the
    // node's axes from the world's.
    node.SetEulerAngles({30, 60, 0});
    const Vector3 v{0, 0, 2};
    Random::InitState(5);
    const Vector3 byAxes = V3::RandomInsideCone(v, node.up(), node.forward(), 40);
    // Each call gets the same seed, so a difference between the results can come only from the
    // axes.
    Random::InitState(5);
    const Vector3 byNode = V3::RandomInsideCone(v, node, 40);
    Random::InitState(5);
    const Vector3 byWorldAxes = V3::RandomInsideCone(v, Vector3::Up(), Vector3::Forward(), 40);
    EXPECT_EQ(byNode, byAxes);
    EXPECT_NE(byNode, byWorldAxes);
}

} // namespace
} // namespace pelto

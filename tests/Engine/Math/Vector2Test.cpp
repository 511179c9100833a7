/*
 * Checks the 2D vector where its answers depend on a threshold or a convention: when a vector is
 * too short to have a direction, how close two must be to compare equal, and which way round an
 * angle is positive. Conversions to and from Vector3, checked indexing and printing follow.
 */
#include "Engine/Math/Vector2.h"

#include "Engine/Math/Vector3.h"

#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace pelto {
namespace {

TEST(Vector2Test, NormalizedOfATinyVectorIsZero) {
    // A length of 1e-6 counts as zero while 1e-4 is still normalised, so the cut-off lies between
    // them.
    EXPECT_EQ(Vector2(1e-6f, 0).Normalized(), Vector2::Zero());
    EXPECT_EQ(Vector2(0, 0).Normalized(), Vector2::Zero());
    EXPECT_EQ(Vector2(1e-4f, 0).Normalized(), Vector2(1, 0));
    EXPECT_FLOAT_EQ(Vector2(3, 4).Normalized().Magnitude(), 1.0f);
}

TEST(Vector2Test, EqualityToleratesOnlyTinyDifferences) {
    EXPECT_EQ(Vector2(1, 2), Vector2(1 + 1e-6f, 2));
    EXPECT_NE(Vector2(1, 2), Vector2(1 + 1e-4f, 2));
}

TEST(Vector2Test, SignedAngleIsCounterClockwisePositive) {
    struct Case {
        Vector2 from, to;
        float angle, signedAngle;
    };
    // Angle drops the sign that SignedAngle keeps. Exactly opposite vectors could be either way
    // round and give +180; a zero vector gives 0.
    const Case cases[] = {
        {Vector2::Right(), Vector2::Up(), 90, 90},    {Vector2::Up(), Vector2::Right(), 90, -90},
        {Vector2::Right(), Vector2(-1, 1), 135, 135}, {Vector2::Right(), Vector2::Left(), 180, 180},
        {Vector2::Right(), Vector2::Zero(), 0, 0},    {Vector2(0.1f, 0.2f), Vector2(0.1f, 0.2f), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), c.angle, 1e-3f) << c.from << " -> " << c.to;
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.signedAngle, 1e-3f) << c.from << " -> " << c.to;
    }
}

TEST(Vector2Test, MoveTowardsStopsAtTheTarget) {
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {10, 0}, 3), Vector2(3, 0));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {1, 0}, 3), Vector2(1, 0));
}

TEST(Vector2Test, ConvertsToAndFromVector3) {
    // Both conversions are implicit. Going to 3D sets z to 0, and coming back drops z.
    Vector3 v3 = Vector2(1, 2);
    EXPECT_EQ(v3, Vector3(1, 2, 0));
    Vector2 v2 = Vector3(1, 2, 3);
    EXPECT_EQ(v2, Vector2(1, 2));
}

TEST(Vector2Test, IndexingOutOfRangeThrows) {
    Vector2 v(1, 2);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_THROW(v[2], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
}

TEST(Vector2Test, PrintsWithTwoDecimals) {
    std::ostringstream os;
    os << Vector2(1, -2.345f);
    // The value is rounded, not cut off, which would give -2.34.
    EXPECT_EQ(os.str(), "(1.00, -2.35)");
}

} // namespace
} // namespace pelto

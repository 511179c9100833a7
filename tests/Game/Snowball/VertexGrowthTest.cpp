/*
 * Pins down how a contact pushes the vertices near its direction outwards. Cases with known
 * answers check the weight, which falls in a straight line from 1 at the contact's direction to 0
 * at the edge of the range. A long seeded run then takes the plain pass, the fast pass and an
 * index through the same contacts and wants the same bytes from all three after every step. The
 * vertices keep their growth from step to step, so the comparison covers shapes that have long
 * left their starting form.
 */
#include "Game/Snowball/VertexGrowth.h"
#include "Game/Snowball/VertexGrowthIndex.h"

#include "Engine/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pelto {
namespace {

constexpr float kGrowSpeed = 0.002f;
// The range is a share of 180 degrees, so 0.25 reaches 45 degrees. At 22.5 degrees the weight is 1
// - 22.5 / 45 = 0.5.
constexpr float kRange = 0.25f;

// A vertex at unit distance along +z, grown by a contact `degrees` away from it.
float GrowthAt(float degrees, bool fast) {
    std::vector<Vector3> v{Vector3(0, 0, 1)};
    // The contact lies at 3 units and the vertex at 1, yet the expected growth depends on the
    // angle alone.
    const Vector3 contact = Quaternion::AngleAxis(degrees, Vector3::Right()) * Vector3(0, 0, 3);
    if (fast) {
        VertexGrowth::Grow(v, contact, kRange, kGrowSpeed);
    } else {
        VertexGrowth::GrowPlain(v, contact, kRange, kGrowSpeed);
    }
    EXPECT_NEAR(v[0].x, 0, 1e-9f);
    EXPECT_NEAR(v[0].y, 0, 1e-9f) << "a vertex only ever moves along its own direction";
    // The vertex began at z = 1, so what exceeds 1 is the growth itself.
    return v[0].z - 1;
}

struct WeightCase {
    float degrees;
    float expectedGrowth;
    // A tolerance of 0 demands an exact match: a vertex outside the range may not change even in
    // its last bit.
    float tolerance;
};

class GrowthWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(GrowthWeightTest, AVertexGrowsByItsWeightInBothPasses) {
    const WeightCase& c = GetParam();
    for (bool fast : {false, true}) {
        EXPECT_NEAR(GrowthAt(c.degrees, fast), c.expectedGrowth, c.tolerance)
            << c.degrees << " degrees, " << (fast ? "fast" : "plain") << " pass";
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultRange, GrowthWeightTest,
                         ::testing::Values(WeightCase{0, kGrowSpeed, 1e-7f}, // straight through: full growth
                                           WeightCase{22.5f, kGrowSpeed * 0.5f, 1e-7f}, // halfway out: half
                                           WeightCase{44, kGrowSpeed / 45, 1e-7f}, // just inside the range
                                           WeightCase{45, 0, 1e-9f},               // the edge of the range
                                           WeightCase{45.2f, 0, 0}, WeightCase{90, 0, 0}, // outside
                                           WeightCase{179, 0, 0}, WeightCase{180, 0, 0}), // opposite
                         [](const ::testing::TestParamInfo<WeightCase>& info) {
                             // GoogleTest wants unique names of letters and digits, so the angle
                             // is written in tenths: 22.5 becomes At225Tenths, and 45 and 45.2
                             // stay apart.
                             return "At" + std::to_string(static_cast<int>(info.param.degrees * 10)) +
                                    "Tenths";
                         });

TEST(VertexGrowthTest, AContactOppositeAVertexLeavesItExactlyAsItWas) {
    std::vector<Vector3> plain{Vector3(0.3f, -0.2f, 0.6f)};
    std::vector<Vector3> fast = plain;
    // A negative factor turns the direction by exactly 180 degrees, whatever rounding the odd
    // coordinates bring.
    const Vector3 opposite = plain[0] * -4.0f;
    EXPECT_FALSE(VertexGrowth::GrowPlain(plain, opposite, kRange, kGrowSpeed));
    EXPECT_FALSE(VertexGrowth::Grow(fast, opposite, kRange, kGrowSpeed));
    EXPECT_EQ(plain[0].x, 0.3f);
    EXPECT_EQ(fast[0].x, 0.3f);
    EXPECT_EQ(fast[0].z, 0.6f);
}

TEST(VertexGrowthTest, AWiderRangeReachesFartherVertices) {
    // With half the sphere as range, 60 degrees weighs 1 - 60 / 90.
    std::vector<Vector3> v{Vector3(0, 0, 1)};
    const Vector3 contact = Quaternion::AngleAxis(60, Vector3::Up()) * Vector3(0, 0, 2);
    // The weight is 1/3 here, so a speed of 0.003 adds 0.001. The default range ends at 45 degrees
    // and would leave this vertex alone.
    ASSERT_TRUE(VertexGrowth::Grow(v, contact, 0.5f, 0.003f));
    EXPECT_NEAR(v[0].z, 1 + 0.003f / 3, 1e-7f);
}

// A ball-like cloud: unit directions of an uneven sphere, some vertices far out, a few tiny or odd.
std::vector<Vector3> Cloud(std::mt19937& rng, int count) {
    std::normal_distribution<float> gauss;
    std::uniform_real_distribution<float> length(0.4f, 2.5f);
    std::vector<Vector3> v;
    for (int i = 0; i < count; ++i) {
        // Three independent normal values give a direction that favours no side of the sphere. The
        // length is then drawn separately.
        Vector3 d(gauss(rng), gauss(rng), gauss(rng));
        v.push_back(d.Normalized() * length(rng));
    }
    // The special vertices sit at fixed places up to index 11, so the cloud needs at least 12
    // vertices.
    v[3] = Vector3(1e-6f, 0, 0); // below the angle's cut-off for a zero vector
    v[7] = Vector3(0, 2e-3f, 0); // small, but an ordinary direction
    v[11] = Vector3::Zero();
    return v;
}

struct IdentityCase {
    const char* name;
    float range;
    float speed;
};

class FastGrowthTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(FastGrowthTest, GivesTheSameVerticesBitForBitAsThePlainPassAsDoesTheIndex) {
    const IdentityCase& c = GetParam();
    // The fixed seed gives the same cloud and contacts on each run, so a failing step number can
    // be reproduced.
    std::mt19937 rng(1234);
    std::vector<Vector3> plain = Cloud(rng, 700);
    std::vector<Vector3> fast = plain;
    std::vector<Vector3> indexed = plain;
    VertexGrowthIndex index;
    // Built once and not renewed, although the vertices move through all 3000 steps.
    index.Build(indexed);
    std::normal_distribution<float> gauss;
    std::uniform_real_distribution<float> unit(0, 1);
    for (int step = 0; step < 3000; ++step) {
        Vector3 contact(gauss(rng), gauss(rng), gauss(rng));
        contact = contact * (0.2f + 3 * unit(rng));
        // The first five steps of every fifty replace the random contact with a corner case, so
        // each corner case comes up 60 times.
        switch (step % 50) {
        case 0:
            contact = Vector3::Zero();
            break; // at the centre
        case 1:
            // Reads the vertex where it stands now, after the growth so far, so the contact lies
            // along its present direction.
            contact = plain[static_cast<size_t>(step) % plain.size()] * 2.0f;
            break; // through a vertex
        case 2:
            contact = plain[static_cast<size_t>(step) % plain.size()] * -1.5f;
            break; // opposite one
        case 3:
            contact = Vector3(1e-7f, 0, 0);
            break; // nearly at the centre
        case 4:
            contact = Vector3(1e20f, -3e19f, 0);
            break; // absurdly far
        default:
            break;
        }
        const bool movedPlain = VertexGrowth::GrowPlain(plain, contact, c.range, c.speed);
        const bool movedFast = VertexGrowth::Grow(fast, contact, c.range, c.speed);
        // An ASSERT ends the test at the first difference, since every later step would start from
        // vertices that already differ.
        ASSERT_EQ(movedPlain, movedFast) << c.name << " contact " << step;
        // Comparing bytes is stricter than comparing floats: it tells 0 from -0, and it accepts a
        // NaN only if its bits are the same.
        ASSERT_EQ(std::memcmp(plain.data(), fast.data(), plain.size() * sizeof(Vector3)), 0)
            << c.name << " contact " << step;
        // The index made before any growth still skips only vertices the pass leaves alone.
        ASSERT_EQ(index.Grow(indexed, contact, c.range, c.speed), movedPlain)
            << c.name << " contact " << step;
        ASSERT_EQ(std::memcmp(plain.data(), indexed.data(), plain.size() * sizeof(Vector3)), 0)
            << c.name << " contact " << step << " (indexed)";
    }
}

// These cases ask for agreement, not for a certain growth, so even ranges without a sensible
// weight (zero, negative, NaN) belong here. 0.4995 and 0.5 lie at 89.91 and 90 degrees, around the
// point where the cosine changes sign.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FastGrowthTest,
    ::testing::Values(IdentityCase{"Default", 0.25f, 0.002f}, IdentityCase{"Narrow", 0.05f, 0.01f},
                      IdentityCase{"JustUnderAQuarter", 0.4995f, 0.002f}, IdentityCase{"Half", 0.5f, 0.002f},
                      IdentityCase{"Wide", 0.8f, 0.002f}, IdentityCase{"AlmostWhole", 0.998f, 0.002f},
                      IdentityCase{"Whole", 1.0f, 0.002f}, IdentityCase{"BeyondWhole", 1.7f, 0.002f},
                      IdentityCase{"NoRange", 0.0f, 0.002f}, IdentityCase{"NegativeRange", -0.25f, 0.002f},
                      IdentityCase{"NotANumberRange", std::numeric_limits<float>::quiet_NaN(), 0.002f},
                      IdentityCase{"Standstill", 0.25f, 0.0f}, IdentityCase{"Shrinking", 0.25f, -0.002f}),
    [](const ::testing::TestParamInfo<IdentityCase>& info) { return info.param.name; });

TEST(VertexGrowthTest, AContactAtTheCentreGrowsEveryOrdinaryVertexFully) {
    // The angle to a zero vector counts as 0, so every vertex takes full weight.
    std::vector<Vector3> v{Vector3(0, 0, 1), Vector3(0, -1, 0), Vector3(1, 0, 0)};
    ASSERT_TRUE(VertexGrowth::Grow(v, Vector3::Zero(), kRange, kGrowSpeed));
    for (const Vector3& p : v) {
        // The three vertices point along different axes, so the length is measured instead of one
        // coordinate.
        EXPECT_NEAR(p.Magnitude(), 1 + kGrowSpeed, 1e-7f);
    }
}

} // namespace
} // namespace pelto

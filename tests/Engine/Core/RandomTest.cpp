/*
 * Checks the process-wide random source through its seeding, its saved state, its ranges and the
 * shape of its geometric draws. The tests seed with a fixed number before they draw, so a run
 * repeats exactly and the statistical checks cannot fail by chance from one run to the next.
 * Statistical tests count how many of kDraws results land in a region whose share is known and
 * compare the two fractions.
 */
#include "Engine/Core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

// With no engine the source is process-wide: each test leaves it as it found it.
class RandomTest : public testing::Test {
protected:
    void SetUp() override { saved_ = Random::GetState(); }
    void TearDown() override { Random::SetState(saved_); }

    // For a share of 0.25 the standard error over 20000 draws is about 0.003, so the tolerance of
    // 0.015 used below is nearly five of them.
    static constexpr int kDraws = 20000;

private:
    Random::State saved_;
};

// Advances the shared source, so two calls in a row give different lists unless the state is reset
// between them.
std::vector<int> Draws(int count) {
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(Random::Range(0, 1000000));
    }
    return draws;
}

TEST_F(RandomTest, SameSeedRepeatsAndOtherSeedsDiffer) {
    Random::InitState(7);
    const auto first = Draws(50);
    Random::InitState(7);
    EXPECT_EQ(Draws(50), first);
    Random::InitState(8);
    EXPECT_NE(Draws(50), first);
}

TEST_F(RandomTest, StateCanBeSavedAndRestored) {
    Random::InitState(11);
    const Random::State state = Random::GetState();
    const auto draws = Draws(10);
    Random::SetState(state);
    EXPECT_EQ(Draws(10), draws);
}

TEST_F(RandomTest, SeedZeroStillGivesAWorkingState) {
    Random::InitState(0);
    // State{} is all zeros, the one state that SetState refuses in the next test, so seeding must
    // not produce it even from 0.
    EXPECT_NE(Random::GetState(), Random::State{});
    const auto draws = Draws(20);
    // More than one distinct value rules out a source stuck on a constant.
    EXPECT_GT(std::set<int>(draws.begin(), draws.end()).size(), 1u);
}

TEST_F(RandomTest, AllZeroStateIsRefused) {
    EXPECT_THROW(Random::SetState({}), std::invalid_argument);
}

TEST_F(RandomTest, IntRangeCoversItsHalfOpenRange) {
    Random::InitState(1);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_TRUE(v >= -2 && v < 3) << v;
        seen.insert(v);
    }
    // The upper bound is exclusive: -2 to 3 yields five values and 3 is not among them.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST_F(RandomTest, IntRangeAcceptsTheWholeIntSpan) {
    Random::InitState(2);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 4294967295, does not fit in an int, so a plain int subtraction
        // inside Range would overflow.
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST_F(RandomTest, EmptyIntRangeGivesMinWithoutDrawing) {
    Random::InitState(3);
    const Random::State before = Random::GetState();
    EXPECT_EQ(Random::Range(5, 5), 5);
    // With reversed bounds the int overload returns its first argument, not the smaller one. The
    // float overload differs: it draws between the two in either order.
    EXPECT_EQ(Random::Range(5, -10), 5);
    EXPECT_EQ(Random::GetState(), before);
}

TEST_F(RandomTest, FloatDrawsStayWithinTheirBoundsInEitherOrder) {
    Random::InitState(4);
    for (int i = 0; i < kDraws; ++i) {
        const float value = Random::Value();
        ASSERT_TRUE(value >= 0.0f && value <= 1.0f) << value;
        const float up = Random::Range(0.1f, 0.3f);
        ASSERT_TRUE(up >= 0.1f && up <= 0.3f) << up;
        const float down = Random::Range(5.0f, -5.0f);
        ASSERT_TRUE(down >= -5.0f && down <= 5.0f) << down;
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

// Uniform over an area or volume, not over the radius: a quarter of the disc and an eighth of the
// ball lie within half the radius; a quarter of the sphere's surface lies above z = 0.5.
TEST_F(RandomTest, CircleAndSphereDrawsAreUniform) {
    Random::InitState(5);
    int innerDisc = 0, innerBall = 0, capOfSphere = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector2 inCircle = Random::InsideUnitCircle();
        ASSERT_LE(inCircle.Magnitude(), 1.0f + 1e-6f);
        // The comparison adds 1 or 0. The expected shares are 0.5 squared for the disc and 0.5
        // cubed for the ball.
        innerDisc += inCircle.Magnitude() < 0.5f;

        const Vector3 inSphere = Random::InsideUnitSphere();
        ASSERT_LE(inSphere.Magnitude(), 1.0f + 1e-6f);
        innerBall += inSphere.Magnitude() < 0.5f;

        const Vector3 onSphere = Random::OnUnitSphere();
        ASSERT_NEAR(onSphere.Magnitude(), 1.0f, 1e-5f);
        // Area on a sphere is proportional to height, so the cap from 0.5 to 1 holds 0.5 / 2 =
        // 0.25 of the surface.
        capOfSphere += onSphere.z > 0.5f;
    }
    EXPECT_NEAR(innerDisc / double(kDraws), 0.25, 0.015);
    EXPECT_NEAR(innerBall / double(kDraws), 0.125, 0.015);
    EXPECT_NEAR(capOfSphere / double(kDraws), 0.25, 0.015);
}

TEST_F(RandomTest, UniformRotationsAreUnitAndPointEverywhere) {
    Random::InitState(6);
    int upward = 0, towardX = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Quaternion q = Random::RotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        const Vector3 forward = q * Vector3::Forward();
        // Uniform rotations carry a fixed vector to uniform points on the sphere, so the cap
        // around any axis again holds a quarter of them. Two axes are counted to catch a bias
        // towards one direction.
        upward += forward.y > 0.5f;
        towardX += forward.x > 0.5f;
    }
    EXPECT_NEAR(upward / double(kDraws), 0.25, 0.015);
    EXPECT_NEAR(towardX / double(kDraws), 0.25, 0.015);
}

} // namespace
} // namespace pelto

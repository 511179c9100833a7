/*
 * Drops rigid bodies that hang under other nodes, fires a small ball at a thin wall, and overrides
 * a body's inertia, comparing the outcome with figures worked out by hand. The tests build a scene
 * through the fixture, step it, then read transforms and body state back. The parameterised suite
 * derives from the nested-body fixture, so both share its helpers.
 */
#include "PhysicsScene.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

using test::PhysicsFixture;

class NestedBodyTest : public PhysicsFixture {
protected:
    // The position is in world space even under a parent. The grandchild below is made at x = -2
    // under a child at x = 2 and must end at x = -2, not 0.
    static SceneObject& Block(const std::string& name, Transform* parent, Vector3 position, float size) {
        auto& o = SceneObject::Create(name, parent);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().SetSize(Vector3(size, size, size));
        o.AddComponent<Rigidbody>();
        return o;
    }
};

TEST_F(NestedBodyTest, ParentAndChildBodiesBothEndWhereTheyFell) {
    Floor();
    auto& parent = Block("Parent", nullptr, Vector3(0, 1, 0), 0.4f);
    auto& child = Block("Child", &parent.transform(), Vector3(2, 3, 0), 0.2f);
    auto& grandchild = Block("Grandchild", &child.transform(), Vector3(-2, 2, 1), 0.2f);
    StepSeconds(2.5);
    // Each fell straight down on its own and rests on the floor, whatever moved its parent.
    EXPECT_NEAR(parent.transform().position().x, 0, 0.01f);
    // A settled box has its centre half its size above the floor's top at y = 0: 0.4 gives 0.2,
    // and 0.2 gives 0.1.
    EXPECT_NEAR(parent.transform().position().y, 0.2f, 0.01f);
    EXPECT_NEAR(child.transform().position().x, 2, 0.01f);
    EXPECT_NEAR(child.transform().position().y, 0.1f, 0.01f);
    EXPECT_NEAR(grandchild.transform().position().x, -2, 0.01f);
    EXPECT_NEAR(grandchild.transform().position().z, 1, 0.01f);
    EXPECT_NEAR(grandchild.transform().position().y, 0.1f, 0.01f);
}

TEST_F(NestedBodyTest, ASleepingChildBodyStaysPutWhileItsParentBodyFalls) {
    auto& parent = Block("Parent", nullptr, Vector3(0, 3, 0), 0.4f);
    auto& child = Block("Child", &parent.transform(), Vector3(1, 3, 0), 0.2f);
    Step(2);
    child.GetComponent<Rigidbody>()->Sleep();
    // Read after Sleep, so the two steps of falling before it do not count as movement.
    const Vector3 resting = child.transform().position();
    StepSeconds(0.5);
    // Half a second of free fall is about 1.2 m, which takes the parent from y = 3 to below 2.
    EXPECT_LT(parent.transform().position().y, 2.0f);
    EXPECT_TRUE(child.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_LT((child.transform().position() - resting).Magnitude(), 1e-4f);
}

TEST_F(NestedBodyTest, AKinematicBodyFollowsItsNodeWhenOnlyAnAncestorMoves) {
    Floor();
    auto& rig = SceneObject::Create("Rig");
    auto& arm = SceneObject::Create("Arm", &rig.transform());
    auto& platform = Box("Platform", Vector3(0, 0.5f, 0), Vector3(1, 0.1f, 1));
    platform.transform().SetParent(&arm.transform());
    platform.AddComponent<Rigidbody>().SetIsKinematic(true);
    auto& ball = Ball("Ball", Vector3(0, 0.8f, 0), 0.1f);
    StepSeconds(1);
    // Platform centre 0.5, plus half its thickness 0.05, plus the ball's radius 0.1.
    ASSERT_NEAR(ball.transform().position().y, 0.65f, 0.02f);
    // Lift the rig: the platform, two nodes down, carries the ball up with it.
    for (int i = 0; i < 60; ++i) {
        // Only the rig's own position is set. The last pass has i = 59, so the total lift is 0.02
        // * 59 = 1.18.
        rig.transform().SetPosition(Vector3(0, 0.02f * i, 0));
        Step();
    }
    StepSeconds(0.5);
    EXPECT_NEAR(ball.transform().position().y, 0.65f + 1.18f, 0.03f);
}

struct SweepCase {
    CollisionDetectionMode mode;
    bool stopped;
};

class ContinuousCollisionTest : public NestedBodyTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(ContinuousCollisionTest, AFastSmallBallStopsAtAThinWallOnlyWhenSweptContinuously) {
    Box("Wall", Vector3(0, 1, 2), Vector3(4, 4, 0.05f));
    auto& ball = Ball("Ball", Vector3(0, 1, 0), 0.05f, 0.1f);
    auto& body = *ball.GetComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetCollisionDetectionMode(GetParam().mode);
    EXPECT_EQ(body.collisionDetectionMode(), GetParam().mode);
    // At 60 m/s a 0.02 s step covers 1.2 m, so the ball goes from about z = 1.2 to 2.4 and no step
    // ends inside the 0.05 thick wall at z = 2.
    body.SetVelocity(Vector3(0, 0, 60));
    StepSeconds(0.3);
    EXPECT_EQ(ball.transform().position().z < 2, GetParam().stopped) << ball.transform().position();
}

INSTANTIATE_TEST_SUITE_P(Modes, ContinuousCollisionTest,
                         ::testing::Values(SweepCase{CollisionDetectionMode::Discrete, false},
                                           SweepCase{CollisionDetectionMode::Continuous, true}));

TEST_F(NestedBodyTest, ASetInertiaTensorReplacesTheComputedOneUntilReset) {
    auto& block = Block("Block", nullptr, Vector3(0, 1, 0), 0.4f);
    auto& body = *block.GetComponent<Rigidbody>();
    const Vector3 computed = body.inertiaTensor();
    body.SetInertiaTensor(Vector3(1, 2, 3));
    EXPECT_EQ(body.inertiaTensor(), Vector3(1, 2, 3));
    EXPECT_THROW(body.SetInertiaTensor(Vector3(1, 0, 1)), std::invalid_argument);
    body.SetUseGravity(false);
    // A torque of 1 about z for one step spins it up by dt / 3.
    body.AddTorque(Vector3(0, 0, 1));
    // Stepping the world directly fixes the step length, so the expected spin is 0.02 / 3, about
    // 0.0067.
    World().Step(0.02f);
    EXPECT_NEAR(body.angularVelocity().z, 0.02f / 3, 1e-4f);
    body.ResetInertiaTensor();
    EXPECT_EQ(body.inertiaTensor(), computed);
}

} // namespace
} // namespace pelto

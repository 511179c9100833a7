/*
 * Checks the camera rig of the snowball stage: the field of view it derives from the screen's
 * shape, its place between the road centre and the ball, and the turning of its look-at node
 * toward a target. Rig() builds the three nested nodes, and a test then changes the rig's fields
 * and takes a step before reading the result. The screen's shape and the node's starting rotation
 * are taken once, at creation, so they must be right before the rig is built.
 */
#include "Game/Snowball/CameraPivot.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Camera.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

// A rig as the stage has it: pivot > look-at node (turned a little by the scene) > camera.
class CameraPivotTest : public test::EngineFixture {
protected:
    CameraPivot& Rig(int width = 1080, int height = 1920) {
        E().screen().SetSize(width, height);
        // Components wake when this scope ends, on return, so the camera and look-at references
        // set below are in place by then.
        ConstructionScope scope(E());
        SceneObject& pivot = SceneObject::Create("CameraPivot");
        CameraPivot& rig = pivot.AddComponent<CameraPivot>();
        SceneObject& lookAt = SceneObject::Create("LookAt", &pivot.transform());
        lookAt.transform().SetLocalRotation(Quaternion::Euler(0, 15, 0));
        SceneObject& camera = SceneObject::Create("Camera", &lookAt.transform());
        camera.transform().SetLocalPosition(Vector3(0, 8, -13));
        rig.mainCamera = &camera.AddComponent<Camera>();
        rig.lookAtTransform = &lookAt.transform();
        return rig;
    }
};

// The angle is 60 times height over width, divided by 1.7786666, and never less than 60. 1080 x
// 1920 falls just under the limit at 1.7778, 750 x 1334 meets it, and 1125 x 2436 gives about
// 73.04.
TEST_F(CameraPivotTest, TheFieldOfViewWidensOnlyOnScreensTallerThan16To9) {
    struct Case {
        int width;
        int height;
        float fov;
    };
    for (const Case& c : {Case{1080, 1920, 60}, Case{750, 1334, 60}, Case{1080, 2160, 60 * 2.0f / 1.7786666f},
                          Case{1125, 2436, 60 * (2436.0f / 1125.0f) / 1.7786666f}}) {
        // A fresh engine for each case, because a rig already built would keep the shape of its
        // first screen.
        Boot(EngineOptions{});
        CameraPivot& rig = Rig(c.width, c.height);
        Step();
        EXPECT_FLOAT_EQ(rig.Camera()->fieldOfView(), c.fov) << c.width << " x " << c.height;
    }
    EXPECT_NEAR(60 * 2.0f / 1.7786666f, 67.47f, 0.01f);
}

// The later resize is ignored but the later `size` counts: the ratio stays 2, giving 50 * 2 /
// 1.7786666, about 56.2.
TEST_F(CameraPivotTest, TheRigIsSetWhenCreatedAndTheScreenIsNotAskedAgain) {
    CameraPivot& rig = Rig(1080, 2160);
    E().screen().SetSize(1080, 1920);
    rig.size = 50;
    Step();
    EXPECT_FLOAT_EQ(rig.Camera()->fieldOfView(), 50 * 2.0f / 1.7786666f);
}

TEST_F(CameraPivotTest, TheRigStandsBetweenTheRoadCentreAndTheBallBySideLerp) {
    CameraPivot& rig = Rig();
    const Vector3 road(0, 1, 10), ball(4, 2, 10);
    struct Case {
        float sideLerp;
        Vector3 expected;
    };
    // The weight of the ball is half of `sideLerp`, held to at most 1: 1 gives the midpoint, 2
    // reaches the ball, and 4 goes no further.
    for (const Case& c : {Case{1, Vector3(2, 1.5f, 10)}, Case{0, road}, Case{2, ball}, Case{4, ball}}) {
        rig.sideLerp = c.sideLerp;
        rig.UpdatePosition(road, ball);
        Step();
        EXPECT_EQ(rig.transform().position(), c.expected) << c.sideLerp;
    }
    EXPECT_EQ(rig.roadCenterPosition, road);
    EXPECT_EQ(rig.snowballPosition, ball);
}

TEST_F(CameraPivotTest, WithoutATargetTheLookAtNodeKeepsItsOwnRotation) {
    CameraPivot& rig = Rig();
    // Even at full lerp nothing turns without a target. The default also stays at the 15 degrees
    // the node had at creation, whatever it is turned to later.
    rig.lookAtLerp = 1;
    const Quaternion turned = Quaternion::Euler(5, -30, 0);
    rig.lookAtTransform->SetLocalRotation(turned);
    Step(3);
    EXPECT_EQ(rig.lookAtTransform->localRotation(), turned) << "the rig does not touch it";
    EXPECT_EQ(rig.defaultLocalRotation, Quaternion::Euler(0, 15, 0)) << "taken when the rig was created";
}

TEST_F(CameraPivotTest, LookAtLerpTurnsTheNodeFromItsDefaultTowardTheTarget) {
    CameraPivot& rig = Rig();
    // With the rig turned, the node's local and world rotations differ, so mixing them up would
    // fail the checks below.
    rig.transform().SetRotation(Quaternion::Euler(0, 40, 0)); // the stage turns the rig along the road
    SceneObject& pins = SceneObject::Create("Pins");
    pins.transform().SetPosition(Vector3(-20, 0, 30));
    rig.LookAtTarget(&pins.transform());

    rig.lookAtLerp = 0;
    Step();
    EXPECT_LT(Quaternion::Angle(rig.lookAtTransform->localRotation(), Quaternion::Euler(0, 15, 0)), 0.01f);

    rig.lookAtLerp = 1;
    Step();
    const Vector3 toTarget = (pins.transform().position() - rig.lookAtTransform->position()).Normalized();
    EXPECT_LT(Vector3::Angle(rig.lookAtTransform->forward(), toTarget), 0.01f)
        << "faces the target in the world";

    rig.lookAtLerp = 0.5f;
    Step();
    // The world rotation facing the target is brought into the rig's space by the inverse of the
    // rig's rotation, because the default it is blended with is a local one.
    const Quaternion full =
        Quaternion::Inverse(rig.transform().rotation()) * Quaternion::LookRotation(toTarget, Vector3::Up());
    // `toTarget` still holds from the step before, as only the node's rotation has changed since,
    // not its position.
    const Quaternion half = Quaternion::Slerp(Quaternion::Euler(0, 15, 0), full, 0.5f);
    EXPECT_LT(Quaternion::Angle(rig.lookAtTransform->localRotation(), half), 0.01f);
}

} // namespace
} // namespace pelto

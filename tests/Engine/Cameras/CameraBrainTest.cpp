/*
 * Checks how a camera brain chooses among virtual cameras and moves the real camera to the chosen
 * one. The brain and the real camera sit on one scene object, so its transform tells where the
 * view ended up. A test makes virtual cameras, changes their priority, state or targets, steps the
 * fixture's engine and then reads the result, as the changes take effect during a frame. Tests
 * that are not about blending set the default blend to zero, so a change of camera needs no
 * transition frames.
 */
#include "Engine/Cameras/CameraBrain.h"

#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

// Moves its object in LateUpdate, the way a follow script would.
class LateMover : public Behaviour {
public:
    Vector3 to{};
    void LateUpdate() override { transform().SetPosition(to); }
};

class CameraBrainTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject& o = SceneObject::Create("Main Camera");
        camera = &o.AddComponent<Camera>();
        brain = &o.AddComponent<CameraBrain>();
    }

    // The priority is written after the component has been added, so these tests need the brain to
    // go by the value it finds during the frame, not the one at activation. The default of 10
    // makes cameras tie, and then the newest wins.
    VirtualCamera& MakeVcam(const std::string& name, Vector3 at, int priority = 10, float fov = 60) {
        SceneObject& o = SceneObject::Create(name);
        o.transform().SetPosition(at);
        auto& v = o.AddComponent<VirtualCamera>();
        v.priority = priority;
        v.fieldOfView = fov;
        return v;
    }

    Vector3 At() const { return brain->transform().position(); }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, TheLiveCameraHasTheHighestPriorityAndTiesGoToTheLastActivated) {
    struct Case {
        const char* name;
        std::vector<int> priorities; // cameras enabled in this order
        std::vector<int> reactivate; // then these are switched off and on again, in order
        int expected;
    };
    // In the fourth case all three cameras tie at 10 and v2 was enabled last, but switching v0 off
    // and on makes it the latest, so index 0 is expected. In the last case v0 is also the latest,
    // yet 10 loses to v1's 20.
    const Case cases[] = {
        {"highest wins", {10, 30, 20}, {}, 1},
        {"tie goes to the last enabled", {10, 10, 10}, {}, 2},
        {"lower priority enabled later loses", {20, 10}, {}, 0},
        {"re-enabling an object counts as activation", {10, 10, 10}, {0}, 0},
        {"re-activation does not beat a higher priority", {10, 20}, {0}, 1},
    };
    for (const Case& c : cases) {
        std::vector<VirtualCamera*> vcams;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            // The x position equals the index, so the position check also tells which camera was
            // followed.
            vcams.push_back(
                &MakeVcam("v" + std::to_string(i), {static_cast<float>(i), 0, 0}, c.priorities[i]));
        }
        for (int i : c.reactivate) {
            vcams[static_cast<size_t>(i)]->gameObject().SetActive(false);
            vcams[static_cast<size_t>(i)]->gameObject().SetActive(true);
        }
        brain->defaultBlend = 0;
        Step();
        EXPECT_EQ(brain->activeVirtualCamera(), vcams[static_cast<size_t>(c.expected)]) << c.name;
        EXPECT_EQ(At(), (Vector3{static_cast<float>(c.expected), 0, 0})) << c.name;
        // Cameras left over from one case would compete in the next, so they go at once.
        for (VirtualCamera* v : vcams) {
            DestroyImmediate(v->gameObject());
        }
    }
}

TEST_F(CameraBrainTest, DisablingTheLiveCameraHandsOverAndNoCameraLeavesTheRealOneAlone) {
    brain->defaultBlend = 0;
    VirtualCamera& low = MakeVcam("low", {1, 0, 0}, 5);
    VirtualCamera& high = MakeVcam("high", {2, 0, 0}, 50);
    Step();
    EXPECT_EQ(brain->activeVirtualCamera(), &high);
    // The first hand-over disables the component, the second below deactivates the whole object;
    // both must take a camera out of the choice.
    high.SetEnabled(false);
    Step();
    EXPECT_EQ(brain->activeVirtualCamera(), &low);
    EXPECT_EQ(At(), (Vector3{1, 0, 0}));
    low.gameObject().SetActive(false);
    // No virtual camera stands at (9, 9, 9), so finding the real camera still there shows that the
    // brain did not write to it.
    brain->transform().SetPosition({9, 9, 9});
    Step();
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    EXPECT_EQ(At(), (Vector3{9, 9, 9}));
}

TEST_F(CameraBrainTest, ABlendReachesTheNewCameraExactlyAfterItsTimeAndZeroCuts) {
    struct Case {
        float blend;
        int framesToArrive; // at 60 frames a second
    };
    for (const Case& c : {Case{0, 0}, Case{0.5f, 30}, Case{1, 60}}) {
        // The cut puts the real camera exactly on main before the blend time under test is set,
        // which gives the blend a known start.
        brain->defaultBlend = 0;
        VirtualCamera& main = MakeVcam("main", {0, 0, 0}, 10, 40);
        Step();
        brain->defaultBlend = c.blend;
        ASSERT_EQ(At(), (Vector3{0, 0, 0}));
        // Goal ties with main at 10 and is enabled later, so the next step switches to it.
        VirtualCamera& goal = MakeVcam("goal", {10, 0, 0}, 10, 80);
        goal.transform().SetRotation(Quaternion::Euler(0, 90, 0));
        Step();
        if (c.framesToArrive == 0) {
            EXPECT_EQ(At(), (Vector3{10, 0, 0})) << "a cut";
            EXPECT_FLOAT_EQ(camera->fieldOfView(), 80);
            EXPECT_FALSE(brain->isBlending());
        } else {
            EXPECT_EQ(At(), (Vector3{0, 0, 0})) << "the switch frame is the blend's start";
            EXPECT_TRUE(brain->isBlending());
            // For a blend of 0.5 s the switch frame counts as time 0. Fifteen more frames make
            // 0.25 s, half way: x is 5 and the field of view is 60, between 40 and 80. Fourteen
            // more reach frame 29 of 30, still blending, and the single step after that arrives.
            Step(c.framesToArrive / 2);
            EXPECT_NEAR(At().x, 5, 1e-4) << "ease in-out is half way at half time";
            EXPECT_NEAR(camera->fieldOfView(), 60, 1e-3);
            Step(c.framesToArrive / 2 - 1);
            EXPECT_TRUE(brain->isBlending()) << c.blend;
            EXPECT_LT(At().x, 10);
            Step();
            EXPECT_FALSE(brain->isBlending()) << c.blend;
            EXPECT_EQ(At(), (Vector3{10, 0, 0}));
            EXPECT_FLOAT_EQ(camera->fieldOfView(), 80);
        }
        EXPECT_LT(Quaternion::Angle(brain->transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
        DestroyImmediate(main.gameObject());
        DestroyImmediate(goal.gameObject());
    }
}

TEST_F(CameraBrainTest, ASwitchMidBlendStartsFromWhereTheCameraIs) {
    brain->defaultBlend = 1;
    MakeVcam("a", {0, 0, 0});
    Step();
    VirtualCamera& b = MakeVcam("b", {10, 0, 0});
    // One frame starts the blend and thirty more take it to half of its 60 frames, so x is near 5
    // and well clear of both ends.
    Step(31);
    const Vector3 mid = At();
    ASSERT_GT(mid.x, 4);
    // With b off, a is live again and a new blend begins. Its first frame must show the
    // interrupted position, not that of b or a.
    b.SetEnabled(false);
    Step();
    EXPECT_EQ(At(), mid) << "no jump back to the first camera";
    Step(60);
    EXPECT_EQ(At(), (Vector3{0, 0, 0}));
}

TEST_F(CameraBrainTest, TheBrainMovesAfterLateUpdateSoTargetsMovedThereAreFollowedTheSameFrame) {
    brain->defaultBlend = 0;
    SceneObject& target = SceneObject::Create("target");
    auto& mover = target.AddComponent<LateMover>();
    VirtualCamera& v = MakeVcam("v", {});
    v.follow = &target.transform();
    v.followOffset = {0, 2, -5};
    v.lookAt = &target.transform();
    for (float x : {1.0f, 4.0f, -3.0f}) {
        mover.to = {x, 0, 10};
        Step();
        // The offset (0, 2, -5) added to the target at (x, 0, 10) gives (x, 2, 5). From there the
        // target lies along (0, -2, 5) whatever x is. A brain that ran before LateUpdate would
        // still show the previous x.
        EXPECT_EQ(At(), (Vector3{x, 2, 5}));
        EXPECT_LT(Vector3::Angle(brain->transform().forward(), Vector3{0, -2, 5}), 0.01f);
    }
}

TEST_F(CameraBrainTest, FollowDampingClosesTheGapGraduallyButStartsInPlace) {
    brain->defaultBlend = 0;
    SceneObject& target = SceneObject::Create("target");
    VirtualCamera& v = MakeVcam("v", {});
    v.follow = &target.transform();
    v.followDamping = 0.5f;
    target.transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(At(), (Vector3{0, 0, 0})) << "the first update is not damped";
    target.transform().SetPosition({10, 0, 0});
    Step();
    // One damped frame may close only a small part of the 10 unit gap, less than a tenth of it.
    EXPECT_GT(At().x, 0);
    EXPECT_LT(At().x, 1);
    // Five seconds is ten times the damping of 0.5, long enough for the remaining gap to drop
    // below the tolerance.
    StepSeconds(5);
    EXPECT_NEAR(At().x, 10, 1e-3);
}

} // namespace
} // namespace pelto

/*
 * Checks what happens to a virtual camera's state on its way to the real camera: following and
 * aiming, extension callbacks after each stage, and noise. An extension or noise component goes on
 * the virtual camera's object, the engine is stepped, and the test compares the brain's transform
 * with the virtual camera's own. The two may differ on purpose, since late changes reach only the
 * real camera. The blend time is zero throughout, so a position never mixes two cameras.
 */
#include "Engine/Cameras/VirtualCamera.h"

#include "Engine/Cameras/CameraBrain.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/VirtualCameraExtension.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

// Records each call and can pin the x of the position after one stage.
class RecordingExtension : public VirtualCameraExtension {
public:
    std::vector<std::string> calls;
    bool lock = false;
    PipelineStage lockAfter = PipelineStage::Body;
    float lockedX = 0;

    void PostPipelineStageCallback(VirtualCamera& vcam, PipelineStage stage, CameraState& state,
                                   float deltaTime) override {
        // The suffixes turn two checks into text: "?" marks a camera other than the one on this
        // object, and " no time" a delta that is not positive. A plain "Body" in the expected list
        // therefore proves both were right.
        calls.push_back(std::string(PipelineStageName(stage)) +
                        (&vcam == GetComponent<VirtualCamera>() ? "" : "?") +
                        (deltaTime > 0 ? "" : " no time"));
        if (lock && stage == lockAfter) {
            // The state comes by reference, so a change made here is what the later stages work
            // on.
            state.position.x = lockedX;
        }
    }
};

class VirtualCameraTest : public test::EngineFixture {
protected:
    // One test calls this again in mid-test to start over, so it must set the brain pointer anew
    // instead of relying on the first run.
    void SetUp() override {
        EngineFixture::SetUp();
        brain = &SceneObject::Create("Main Camera").AddComponent<CameraBrain>();
        brain->defaultBlend = 0;
    }

    VirtualCamera& MakeVcam(const std::string& name = "vcam") {
        return SceneObject::Create(name).AddComponent<VirtualCamera>();
    }

    // The real camera's positions and rotations over `frames` frames of a shaking camera.
    std::vector<CameraState> Shake(float gain, int frames) {
        // The camera made here stays in the scene, so a test that shakes more than once builds a
        // new engine in between.
        VirtualCamera& v = MakeVcam("vcam_goal");
        v.transform().SetPosition({1, 2, 3});
        auto& noise = v.gameObject().AddComponent<CameraNoise>();
        noise.positionAmplitude = {0.5f, 0.5f, 0.5f};
        noise.rotationAmplitude = {2, 2, 2};
        noise.amplitudeGain = gain;
        std::vector<CameraState> out;
        for (int i = 0; i < frames; ++i) {
            Step();
            // The last member is just filled with 0, as the callers compare only position and
            // rotation.
            out.push_back({brain->transform().position(), brain->transform().rotation(), 0});
        }
        return out;
    }

    CameraBrain* brain = nullptr;
};

TEST_F(VirtualCameraTest, AnExtensionSeesEveryStageInOrderEachFrame) {
    VirtualCamera& v = MakeVcam();
    auto& ext = v.gameObject().AddComponent<RecordingExtension>();
    Step(2);
    EXPECT_EQ(ext.calls, (std::vector<std::string>{"Body", "Aim", "Noise", "Finalize", "Body", "Aim", "Noise",
                                                   "Finalize"}));
    // The list is cleared after disabling, so anything found in it later comes from a call made
    // while disabled.
    ext.SetEnabled(false);
    ext.calls.clear();
    Step();
    EXPECT_TRUE(ext.calls.empty()) << "a disabled extension is not called";
}

TEST_F(VirtualCameraTest, AnExtensionCanLockXAfterTheBodyStageAndLeaveTheRestAlone) {
    struct Case {
        PipelineStage after;
        bool lockNode; // whether the camera's own node keeps the locked x (noise and later stay off it)
    };
    // Unlocked, the camera would stand at (3, 0, 10) + (0, 4, -6) = (3, 4, 4). Locking x to 0 puts
    // the real camera at (0, 4, 4) in each case; the cases differ in whether the node and the aim
    // see the lock.
    for (const Case& c : {Case{PipelineStage::Body, true}, Case{PipelineStage::Aim, true},
                          Case{PipelineStage::Finalize, false}}) {
        SceneObject& target = SceneObject::Create("player");
        target.transform().SetPosition({3, 0, 10});
        VirtualCamera& v = MakeVcam();
        v.follow = &target.transform();
        v.followOffset = {0, 4, -6};
        v.lookAt = &target.transform();
        auto& ext = v.gameObject().AddComponent<RecordingExtension>();
        ext.lock = true;
        ext.lockAfter = c.after;
        ext.lockedX = 0;
        Step();
        EXPECT_EQ(brain->transform().position(), (Vector3{0, 4, 4})) << PipelineStageName(c.after);
        // The node takes over the state after the aim and before the end of the pipeline. A lock
        // after Body or Aim is thus kept in it, while one after Finalize leaves the node at the
        // followed x of 3.
        EXPECT_EQ(v.transform().position().x, c.lockNode ? 0 : 3) << PipelineStageName(c.after);
        // Locked after the body, the aim looks from the locked place; locked later it does not.
        Vector3 from = c.after == PipelineStage::Body ? Vector3{0, 4, 4} : Vector3{3, 4, 4};
        EXPECT_LT(Vector3::Angle(brain->transform().forward(), Vector3{3, 0, 10} - from), 0.01f)
            << PipelineStageName(c.after);
        DestroyImmediate(v.gameObject());
        DestroyImmediate(target);
    }
}

TEST_F(VirtualCameraTest, NoiseWithGainZeroIsExactlyStill) {
    // The comparisons are exact: with gain zero not even a rounding error may reach the real
    // camera.
    for (const CameraState& s : Shake(0, 20)) {
        EXPECT_EQ(s.position, (Vector3{1, 2, 3}));
        EXPECT_EQ(s.rotation, Quaternion::Identity());
    }
}

TEST_F(VirtualCameraTest, NoiseMovesSmoothlyWithinItsAmplitudeAndRepeatsForTheSameSeed) {
    const std::vector<CameraState> first = Shake(3, 90);
    float largest = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        float away = Vector3::Distance(first[i].position, {1, 2, 3});
        largest = std::max(largest, away);
        // With gain 3 and amplitude 0.5, a channel within [-1, 1] moves at most 1.5, and three
        // channels together at most about 2.6. The limit here comes to 5.4, which leaves room for
        // noise that goes somewhat past 1.
        EXPECT_LE(away, 3 * 0.5f * 2 * 1.8f)
            << "within gain x amplitude (noise within about [-1, 1] a channel)";
        if (i > 0) {
            EXPECT_LT(Vector3::Distance(first[i].position, first[i - 1].position), 0.5f)
                << "smooth, frame " << i;
        }
    }
    EXPECT_GT(largest, 0.1f) << "it does move";

    SetUp(); // a fresh engine with the same seed
    const std::vector<CameraState> again = Shake(3, 90);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].position, first[i].position) << "frame " << i;
        EXPECT_EQ(again[i].rotation, first[i].rotation) << "frame " << i;
    }

    EngineOptions other;
    other.seed = 1234;
    // The old engine has to go before the new one is made; assigning alone would build the second
    // while the first still lives. The brain belonged to the old engine, so it is made again too.
    engine.reset();
    engine = std::make_unique<Engine>(other);
    brain = &SceneObject::Create("Main Camera").AddComponent<CameraBrain>();
    brain->defaultBlend = 0;
    const std::vector<CameraState> seeded = Shake(3, 90);
    int differs = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        // The comparison adds 0 or 1, so this counts the frames that differ. More than 80 of 90
        // are asked for, which lets a few coincide.
        differs += seeded[i].position != first[i].position;
    }
    EXPECT_GT(differs, 80) << "another engine seed shakes differently";
}

TEST_F(VirtualCameraTest, TheAmplitudeGainScalesTheShakeAndTheNodeNeverCarriesIt) {
    VirtualCamera& v = MakeVcam();
    auto& noise = v.gameObject().AddComponent<CameraNoise>();
    // Without rotation, the position offset is the only thing left to compare.
    noise.rotationAmplitude = {};
    noise.positionAmplitude = {1, 1, 1};
    Step(7);
    // Taken only to show at the end that the noise was not zero, since zero offsets would satisfy
    // the gain check for any gain.
    Vector3 unit = noise.PositionOffset();
    for (float gain : {0.5f, 2.0f}) {
        noise.amplitudeGain = gain;
        Step();
        Vector3 offset = noise.PositionOffset();
        // The virtual camera stands at the origin, so the real camera's position is the shake
        // itself. PositionOffset leaves the gain out, hence the multiplication here.
        EXPECT_NEAR(Vector3::Distance(brain->transform().position(), offset * gain), 0, 1e-5) << gain;
        EXPECT_EQ(v.transform().position(), Vector3::Zero()) << "the shake stays out of the camera's node";
    }
    EXPECT_NE(unit, Vector3::Zero());
}

} // namespace
} // namespace pelto

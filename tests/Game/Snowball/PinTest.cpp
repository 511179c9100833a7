/*
 * Checks how a pin prepares its own body and how it sounds when something hits it. On waking, a
 * pin takes the rigidbody from its own object and moves the centre of mass onto its vertical axis.
 * A contact with another body plays one knock, louder the faster that body moves. Pins are put
 * together inside a ConstructionScope, so they wake when the scope closes, with their parts in
 * place.
 */
#include "Game/Snowball/Pin.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Lib/Sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pelto {
namespace {

// Notes its own speed at each contact with a body, as the pin hears of the same contact.
class SpeedAtContact : public Behaviour {
public:
    std::vector<float> speeds;
    void OnCollisionEnter(const Collision& c) override {
        // Static colliders such as the lane carry no rigidbody and are skipped, so the list pairs
        // up with the pin's knocks.
        if (c.rigidbody) {
            speeds.push_back(GetComponent<Rigidbody>()->velocity().Magnitude());
        }
    }
};

class PinTest : public test::SoundFixture {
protected:
    // A box-shaped pin standing on a static floor whose top is y = 0.
    Pin& StandingPin() {
        SceneObject& floor = SceneObject::Create("Lane");
        floor.transform().SetPosition(Vector3(0, -0.5f, 0));
        floor.AddComponent<BoxCollider>().SetSize(Vector3(20, 1, 20));
        ConstructionScope scope(E());
        SceneObject& pin = SceneObject::Create("Pin");
        auto& box = pin.AddComponent<BoxCollider>();
        box.SetSize(Vector3(0.4f, 1.6f, 0.4f));
        // Half of the height of 1.6, so the box rests on the object's origin.
        box.SetCenter(Vector3(0, 0.8f, 0));
        pin.AddComponent<Rigidbody>().SetMass(1.5f);
        return pin.AddComponent<Pin>();
    }
};

TEST_F(PinTest, APinBalancesOnItsVerticalAxisWhateverItsCollidersSay) {
    Rigidbody* body = nullptr;
    Pin* pin = nullptr;
    {
        ConstructionScope scope(E());
        SceneObject& object = SceneObject::Create("Pin");
        auto& box = object.AddComponent<BoxCollider>();
        box.SetSize(Vector3(0.4f, 1.6f, 0.4f));
        // Off the axis on purpose: the centre of mass first follows the box, so the pin has to
        // clear x and z itself.
        box.SetCenter(Vector3(0.3f, 0.8f, -0.2f));
        body = &object.AddComponent<Rigidbody>();
        pin = &object.AddComponent<Pin>();
        ASSERT_FALSE(pin->_rigidbody) << "left empty by the scene";
        ASSERT_NEAR(body->centerOfMass().x, 0.3f, 1e-5f);
    }
    EXPECT_EQ(pin->_rigidbody.Get(), body) << "taken from its own object";
    EXPECT_EQ(body->centerOfMass().x, 0);
    EXPECT_NEAR(body->centerOfMass().y, 0.8f, 1e-5f) << "the engine's height stays";
    EXPECT_EQ(body->centerOfMass().z, 0);
}

TEST_F(PinTest, ABodyHittingThePinKnocksAtAVolumeByItsSpeedAndAVariedPitch) {
    Clip("Sounds/SE/se_singlepin");
    struct Case {
        float speed;
    };
    // At 6 the volume is about 6 / 20 = 0.3; 25 would give 1.25 and is held at 1.
    for (const Case& c : {Case{6}, Case{25}}) {
        Restart();
        SoundManager& sound = MakeManager();
        StandingPin();
        SceneObject& ball = SceneObject::Create("Ball");
        // The gap is 3 - 0.3 - 0.2 = 2.5 units, which takes about 0.42 seconds at speed 6, well
        // inside the 0.7 stepped.
        ball.transform().SetPosition(Vector3(0, 0.5f, -3));
        ball.AddComponent<SphereCollider>().SetRadius(0.3f);
        Rigidbody& body = ball.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetVelocity(Vector3(0, 0, c.speed));
        SpeedAtContact& log = ball.AddComponent<SpeedAtContact>();
        StepSeconds(0.7);
        ASSERT_FALSE(log.speeds.empty()) << c.speed;
        ASSERT_EQ(sound.seSourceList.size(), log.speeds.size()) << "one knock per contact with a body";
        for (size_t i = 0; i < log.speeds.size(); ++i) {
            const SoundManager::PlayingAudio& played = sound.seSourceList[i];
            EXPECT_EQ(played.name, "se_singlepin");
            EXPECT_FLOAT_EQ(played.uniqueVolume, std::min(log.speeds[i] / 20, 1.0f)) << c.speed;
            const float pitch = played.audioSource->pitch;
            EXPECT_GE(pitch, 0.85f);
            EXPECT_LE(pitch, 1.05f);
        }
    }
}

TEST_F(PinTest, ThePinStandingOnTheLaneMakesNoSound) {
    Clip("Sounds/SE/se_singlepin");
    SoundManager& sound = MakeManager();
    Pin& pin = StandingPin();
    StepSeconds(1);
    EXPECT_TRUE(sound.seSourceList.empty());
    EXPECT_LT(pin.transform().position().y, 0.01f) << "it stands where it was put";
    EXPECT_LT(Vector3::Angle(pin.transform().up(), Vector3::Up()), 0.1f);
}

} // namespace
} // namespace pelto

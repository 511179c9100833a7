/*
 * Checks that receivers attached to a button, a toggle and a slider turn the control's events into
 * sounds and vibrations. The fixture loads a few clips, creates a sound manager and a vibration
 * manager, and routes platform calls to a recording bridge. A test makes a control with its
 * receiver, fills in the receiver's clip names and vibration type, and triggers the control.
 * Results are then read from the sound manager's source lists and from the bridge's transcript.
 */
#include "Lib/UI/ButtonEventReceiver.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/RecordingJavaBridge.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Toggle.h"
#include "Lib/Device/NativeUtils.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Sound/SoundTestSupport.h"
#include "Lib/UI/SliderEventReceiver.h"
#include "Lib/UI/ToggleEventReceiver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// Controls with their receivers, a sound manager on the null output and a vibration manager whose
// vibrations reach a recording bridge.
class ButtonEventReceiverTest : public test::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // SetCurrent hands back the bridge it replaces, which is kept so that TearDown can restore
        // it. The recording bridge goes in before the vibration manager is created, with the
        // activity, vibrator service and SDK level already answered.
        previous = JavaBridge::SetCurrent(bridge);
        bridge->SetActivity("activity");
        bridge->SetResult("getSystemService", bridge->DefineObject("vibrator"));
        bridge->SetStaticField(NativeUtils::BuildVersionClass, "SDK_INT", JavaValue::Int(25));
        // Clips exist for these names alone; a test that needs an unknown name uses one outside
        // this list.
        for (const char* path : {"Sounds/SE/se_a", "Sounds/SE/se_click", "Sounds/SE/se_on",
                                 "Sounds/SE/se_tick", "Sounds/Voice/voice_hey"}) {
            Clip(path);
        }
        sound = &MakeManager();
        SceneObject::Create("VibrationManager").AddComponent<VibrationManager>();
    }
    void TearDown() override {
        // The bridge is global to the process, so leaving this one current would leak it into
        // later tests.
        JavaBridge::SetCurrent(previous);
        SoundFixture::TearDown();
    }

    // Lists the names held by the effect sources at this moment. Entries from earlier events in
    // the same test can still be there, so the tests compare totals.
    std::vector<std::string> Effects() const {
        std::vector<std::string> names;
        for (const auto& p : sound->seSourceList) {
            names.push_back(p.name);
        }
        return names;
    }
    std::vector<std::string> Voices() const {
        std::vector<std::string> names;
        for (const auto& p : sound->voiceSourceList) {
            names.push_back(p.name);
        }
        return names;
    }
    // Any recorded bridge call counts as a vibration. A test that has already vibrated must clear
    // the calls before it can check for silence.
    bool Vibrated() const { return !bridge->Transcript().empty(); }

    template <class Control, class Receiver>
    std::pair<Control*, Receiver*> Make() {
        ConstructionScope building(E());
        SceneObject& o = SceneObject::Create("Control");
        // The control is added before the receiver, which looks for it on its own object and logs
        // a message when there is none.
        Control& control = o.AddComponent<Control>();
        return {&control, &o.AddComponent<Receiver>()};
    }

    SoundManager* sound = nullptr;
    std::shared_ptr<RecordingJavaBridge> bridge = std::make_shared<RecordingJavaBridge>();
    std::shared_ptr<JavaBridge> previous;
};

TEST_F(ButtonEventReceiverTest, AClickPlaysTheRandomEffectTheRandomVoiceAndTheClickEffectThenVibrates) {
    auto [button, receiver] = Make<Button, ButtonEventReceiver>();
    // A list with one entry makes the random choice predictable.
    receiver->randomPlaySEFilenames = {"se_a"};
    receiver->randomPlayVoiceFilenames = {"voice_hey"};
    receiver->onClickPlaySEFilename = "se_click";
    receiver->vibrationType = VibrationType::Once;
    button->onClick.Invoke();
    // Effects are compared without regard to order, so the test fixes what is played and not which
    // source gets it.
    EXPECT_THAT(Effects(), UnorderedElementsAre("se_a", "se_click"));
    EXPECT_THAT(Voices(), UnorderedElementsAre("voice_hey"));
    EXPECT_TRUE(Vibrated());
}

TEST_F(ButtonEventReceiverTest, WhatIsNotNamedIsNotPlayedAndNoneDoesNotVibrate) {
    auto [button, receiver] = Make<Button, ButtonEventReceiver>();
    receiver->onClickPlaySEFilename = "se_click";
    button->onClick.Invoke();
    EXPECT_THAT(Effects(), UnorderedElementsAre("se_click"));
    EXPECT_THAT(Voices(), IsEmpty());
    // The vibration type was left at its default, which causes no vibration.
    EXPECT_FALSE(Vibrated());
    receiver->onClickPlaySEFilename = "se_missing";
    button->onClick.Invoke();
    // The one entry left is se_click from the first click.
    EXPECT_EQ(Effects().size(), 1u) << "a name with no clip plays nothing";
}

TEST_F(ButtonEventReceiverTest, AToggleSoundsAndVibratesOnlyWhenSwitchedOn) {
    auto [toggle, receiver] = Make<Toggle, ToggleEventReceiver>();
    receiver->onClickPlaySEFilename = "se_on";
    receiver->vibrationType = VibrationType::OnceWeak;
    toggle->SetIsOn(true);
    EXPECT_THAT(Effects(), UnorderedElementsAre("se_on"));
    EXPECT_TRUE(Vibrated());
    // Drops the calls made by switching on, so that the next check sees only what switching off
    // does.
    bridge->ClearCalls();
    toggle->SetIsOn(false);
    // Still the single effect from switching on.
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_FALSE(Vibrated()) << "switching off is silent";
}

TEST_F(ButtonEventReceiverTest, ASliderTicksOnEveryChangeOfItsValueAndNeverVibrates) {
    auto [slider, receiver] = Make<Slider, SliderEventReceiver>();
    receiver->onClickPlaySEFilename = "se_tick";
    // Going to 0.2, 0.4 and 0.6 makes three changes, while the second 0.4 leaves the value as it
    // was. Four calls therefore give three ticks.
    for (float v : {0.2f, 0.4f, 0.4f, 0.6f}) {
        slider->SetValue(v);
    }
    const std::vector<std::string> effects = Effects();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "se_tick"), 3) << "the repeated value is no change";
    EXPECT_FALSE(Vibrated());
}

TEST_F(ButtonEventReceiverTest, AReceiverWithoutItsControlSaysSoAndListensToNothing) {
    SceneObject::Create("Bare").AddComponent<ButtonEventReceiver>();
    // The object's name appears in the message, so a control missing from a scene can be traced to
    // its object.
    EXPECT_TRUE(log.Contains("ButtonEventReceiver on 'Bare' has no button to listen to"));
}

} // namespace
} // namespace pelto

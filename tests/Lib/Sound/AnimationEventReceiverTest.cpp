/*
 * Tests AnimationEventReceiver, which turns named animation events into sounds, vibrations,
 * configured reactions, changes to its object and random animator values. Events are delivered in
 * three ways: by calling a handler directly, by passing an AnimationEvent to
 * ReceiveAnimationEvent, which picks the handler by function name, or by letting an animator play
 * a clip. Results are read from the sound manager's source lists and clip cache, from a recording
 * Java bridge, or from the animator. The fixture creates the sound manager before the receiver,
 * and sounds started by one event stay listed until stopped, so tests clear them between cases.
 */
#include "Lib/Sound/AnimationEventReceiver.h"

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Time.h"
#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/RecordingJavaBridge.h"
#include "Lib/Device/NativeUtils.h"
#include "Lib/Device/VibrationManager.h"
#include "Lib/Extensions/TransformExtensions.h"
#include "Lib/Sound/SoundTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class AnimationEventReceiverTest : public test::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // The voice clips are set up under Sounds/Voice, while the cache keys expected below say
        // Sounds/VOICE. The tests thus depend on clips being found despite the difference in case.
        Clip("Sounds/SE/se_punch_attack", 2.0f);
        Clip("Sounds/SE/se_sword", 2.0f);
        Clip("Sounds/Voice/voice_yah", 2.0f);
        Clip("Sounds/Voice/voice_hoo", 2.0f);
        manager = &MakeManager();
        receiver = &SceneObject::Create("Fighter").AddComponent<AnimationEventReceiver>();
    }

    // Builds an event as a clip would carry it. The string is a clip name, the int a copy limit or
    // group index, and the float a volume; a handler that needs none of them gets the defaults.
    // The time is not set here, so events attached to a clip must have it set by the test.
    static AnimationEvent Event(std::string function, std::string s = {}, int i = 0, float f = 0) {
        AnimationEvent e;
        e.functionName = std::move(function);
        e.stringParameter = std::move(s);
        e.intParameter = i;
        e.floatParameter = f;
        return e;
    }

    SoundManager* manager = nullptr;
    AnimationEventReceiver* receiver = nullptr;
};

// One sound event and its expected effect: voice selects which of the manager's two source lists
// should receive the sound, and cacheKey is the full path under which the clip should be cached.
struct SoundEvent {
    AnimationEvent event;
    bool voice;
    const char* clip;
    float volume;
    const char* cacheKey;
};

TEST_F(AnimationEventReceiverTest, TheSoundEventsPlayThroughTheManagerUnderTheirFolders) {
    const SoundEvent cases[] = {
        {Event("OnPlaySE", "se_sword"), false, "se_sword", 1.0f, "Sounds/SE/se_sword"},
        {Event("OnPlaySEMaxCount", "se_sword", 1), false, "se_sword", 1.0f, "Sounds/SE/se_sword"},
        {Event("OnPlaySEVolume", "se_sword", 0, 0.25f), false, "se_sword", 0.25f, "Sounds/SE/se_sword"},
        {Event("OnPlayVoice", "voice_yah"), true, "voice_yah", 1.0f, "Sounds/VOICE/voice_yah"},
        {Event("OnPlayVoiceMaxCount", "voice_yah", 1), true, "voice_yah", 1.0f, "Sounds/VOICE/voice_yah"},
        {Event("OnPlayVoiceVolume", "voice_yah", 0, 0.5f), true, "voice_yah", 0.5f, "Sounds/VOICE/voice_yah"},
    };
    for (const SoundEvent& c : cases) {
        // Emptying both lists and the cache makes the single source and the cache key found below
        // the work of this event alone.
        manager->StopSE();
        manager->StopVoice();
        manager->audioClipDict.clear();
        EXPECT_TRUE(receiver->ReceiveAnimationEvent(c.event)) << c.event.functionName;
        const auto& list = c.voice ? manager->voiceSourceList : manager->seSourceList;
        const auto& other = c.voice ? manager->seSourceList : manager->voiceSourceList;
        ASSERT_EQ(list.size(), 1u) << c.event.functionName;
        EXPECT_THAT(other, IsEmpty()) << c.event.functionName;
        EXPECT_EQ(list[0].Name(), c.clip) << c.event.functionName;
        EXPECT_EQ(list[0].uniqueVolume, c.volume) << c.event.functionName;
        EXPECT_EQ(list[0].audioSource->pitch, 1.0f) << c.event.functionName;
        EXPECT_EQ(manager->audioClipDict.count(c.cacheKey), 1u) << c.event.functionName;
    }
}

TEST_F(AnimationEventReceiverTest, TheMaxCountOfAnEventLimitsItsCopies) {
    // After three rounds the effect, limited to 2, has two copies and the voice, limited to 1, has
    // one. The plain OnPlaySE afterwards has no such limit and brings the effects to 3.
    for (int i = 0; i < 3; ++i) {
        receiver->OnPlaySEMaxCount(Event("OnPlaySEMaxCount", "se_sword", 2));
        receiver->OnPlayVoiceMaxCount(Event("OnPlayVoiceMaxCount", "voice_yah", 1));
    }
    EXPECT_EQ(manager->seSourceList.size(), 2u);
    EXPECT_EQ(manager->voiceSourceList.size(), 1u);
    receiver->OnPlaySE("se_sword");
    EXPECT_EQ(manager->seSourceList.size(), 3u);
}

TEST_F(AnimationEventReceiverTest, ARandomSoundComesFromItsGroupAndAnIndexPastTheGroupsDoesNothing) {
    // The outer list holds the groups and each group its file names. The event's index selects the
    // group, and the name is drawn at random within it.
    receiver->randomPlaySEFilenames = {{{"se_punch_attack"}}, {{"se_punch_attack", "se_sword"}}};
    receiver->randomPlayVoiceFilenames = {{{"voice_yah", "voice_hoo"}}};
    std::set<std::string> se;
    std::set<std::string> voices;
    // With two equally likely names, the chance that 40 draws miss one of them is about 2 in
    // 10^12, so both sets can be expected to be complete. back() is the source just added.
    for (int i = 0; i < 40; ++i) {
        receiver->OnPlayRandomSE(1);
        receiver->OnPlayRandomVoice(0);
        se.insert(manager->seSourceList.back().Name());
        voices.insert(manager->voiceSourceList.back().Name());
    }
    EXPECT_EQ(se, (std::set<std::string>{"se_punch_attack", "se_sword"}));
    EXPECT_EQ(voices, (std::set<std::string>{"voice_yah", "voice_hoo"}));

    manager->StopSE();
    manager->StopVoice();
    receiver->OnPlayRandomSE(0);
    EXPECT_EQ(manager->seSourceList.back().Name(), "se_punch_attack");
    // There are two effect groups and one voice group, so 2 and 1 are the first indexes past the
    // end and are ignored. The one effect left is from group 0.
    receiver->OnPlayRandomSE(2);
    receiver->OnPlayRandomVoice(1);
    receiver->ReceiveAnimationEvent(Event("OnPlayRandomVoice", "", 5));
    EXPECT_EQ(manager->seSourceList.size(), 1u);
    EXPECT_THAT(manager->voiceSourceList, IsEmpty());
}

TEST_F(AnimationEventReceiverTest, AnEmptyGroupIsAnError) {
    // Group 0 exists but holds no names, so the index is accepted and drawing a name throws. An
    // index past the groups is silently ignored instead.
    receiver->randomPlaySEFilenames = {{}};
    EXPECT_THROW(receiver->OnPlayRandomSE(0), std::out_of_range);
}

TEST_F(AnimationEventReceiverTest, AMissingVoiceIsHandledByTheManager) {
    receiver->OnPlayVoice("voice_missing");
    receiver->OnPlaySE("se_missing");
    EXPECT_THAT(manager->voiceSourceList, IsEmpty());
    EXPECT_THAT(manager->seSourceList, IsEmpty());
    // The path is entered in the cache even though no clip was found for it.
    EXPECT_EQ(manager->audioClipDict.count("Sounds/VOICE/voice_missing"), 1u);
}

// Pairs an event name with the manager operation that should cause the same Java calls.
struct VibrationCase {
    const char* event;
    std::function<void(VibrationManager&)> direct;
};

TEST_F(AnimationEventReceiverTest, EachVibrationEventVibratesLikeTheManagersOperationOfItsKind) {
    auto bridge = std::make_shared<RecordingJavaBridge>();
    auto previous = JavaBridge::SetCurrent(bridge);
    bridge->SetActivity("activity");
    // The vibrator service and SDK_INT are in place before the VibrationManager is created, so
    // they can be answered whenever it asks. Both ways of vibrating then run under the same
    // conditions.
    bridge->SetResult("getSystemService", bridge->DefineObject("vibrator"));
    bridge->SetStaticField(NativeUtils::BuildVersionClass, "SDK_INT", JavaValue::Int(25));
    VibrationManager& vibration = SceneObject::Create("VibrationManager").AddComponent<VibrationManager>();
    const VibrationCase cases[] = {
        {"OnPlayVibrationOnce", [](VibrationManager& v) { v.PlayVibrationOnce(); }},
        {"OnPlayVibrationOnceStrong", [](VibrationManager& v) { v.PlayVibrationOnceStrong(); }},
        {"OnPlayVibrationOnceWeak", [](VibrationManager& v) { v.PlayVibrationOnceWeak(); }},
        {"OnPlayVibrationDoubleStrong", [](VibrationManager& v) { v.PlayVibrationDoubleStrong(); }},
        {"OnPlayVibrationDoubleWeak", [](VibrationManager& v) { v.PlayVibrationDoubleWeak(); }},
        {"OnPlayVibrationTriple", [](VibrationManager& v) { v.PlayVibrationTriple(); }},
    };
    std::set<std::vector<std::string>> distinct;
    for (const VibrationCase& c : cases) {
        bridge->ClearCalls();
        c.direct(vibration);
        // The direct call's transcript serves as the expected result, so the test need not spell
        // out the Java calls. The log is cleared before each way, otherwise the second transcript
        // would contain the first.
        const std::vector<std::string> expected = bridge->Transcript();
        bridge->ClearCalls();
        EXPECT_TRUE(receiver->ReceiveAnimationEvent(Event(c.event))) << c.event;
        EXPECT_EQ(bridge->Transcript(), expected) << c.event;
        // Two empty transcripts would also be equal, so each operation has to make at least one
        // call.
        EXPECT_THAT(expected, Not(IsEmpty())) << c.event;
        distinct.insert(expected);
    }
    // Guards against all six operations producing the same calls, in which case a mixed-up event
    // name would go unnoticed.
    EXPECT_GT(distinct.size(), 1u);

    // The player's switch holds for animation events too.
    vibration.isEnable = false;
    // Drops the calls of the last case, so an empty transcript means that the disabled manager
    // made no Java call.
    bridge->ClearCalls();
    receiver->OnPlayVibrationTriple();
    EXPECT_THAT(bridge->Transcript(), IsEmpty());
    JavaBridge::SetCurrent(previous);
}

TEST_F(AnimationEventReceiverTest, TheConfiguredEventsFireTheirReactions) {
    std::vector<std::string> fired;
    receiver->onEvent1.AddListener([&] { fired.push_back("1"); });
    receiver->onEvent2.AddListener([&] { fired.push_back("2"); });
    receiver->onEvent3.AddListener([&] { fired.push_back("3"); });
    receiver->eventArray.resize(2);
    receiver->eventArray[1].AddListener([&] { fired.push_back("array 1"); });
    // The names are sent out of numeric order, so the recorded order shows that each one reaches
    // its own event.
    for (const char* name : {"OnEvent3", "OnEvent1", "OnEvent2"}) {
        receiver->ReceiveAnimationEvent(Event(name));
    }
    receiver->OnEventArray(1);
    // Entry 0 is within the array but has no listener, so invoking it is valid and adds nothing to
    // fired.
    receiver->OnEventArray(0);
    EXPECT_THAT(fired, ElementsAre("3", "1", "2", "array 1"));
}

TEST_F(AnimationEventReceiverTest, AnIndexErrorInTheFirstEventIsReportedWithTheObjectsPath) {
    SceneObject& root = SceneObject::Create("Root");
    SceneObject& child = SceneObject::Create("Child", &root.transform());
    SceneObject& object = SceneObject::Create("Object", &child.transform());
    AnimationEventReceiver& r = object.AddComponent<AnimationEventReceiver>();
    std::vector<int> values{1, 2};
    // The vector has two elements, so at(5) throws std::out_of_range from inside the listener.
    // OnEvent1 passes on the same type with the object's path, from the root down, put before the
    // text.
    r.onEvent1.AddListener([&] { (void)values.at(5); });
    try {
        r.OnEvent1();
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_THAT(e.what(), StartsWith("Root/Child/Object "));
        // A message longer than the prefix shows that some text follows the path.
        EXPECT_GT(std::string(e.what()).size(), std::string("Root/Child/Object ").size());
    }

    // The other events and other kinds of error pass unchanged.
    r.onEvent2.AddListener([&] { (void)values.at(5); });
    try {
        r.OnEvent2();
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_THAT(e.what(), Not(HasSubstr("Root/Child/Object")));
    }
    AnimationEventReceiver& plain = root.AddComponent<AnimationEventReceiver>();
    plain.onEvent1.AddListener([] { throw std::runtime_error("not an index"); });
    EXPECT_THROW(
        {
            try {
                // The inner handler checks that the message is unaltered and rethrows, so that
                // EXPECT_THROW can still check the type.
                plain.OnEvent1();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "not an index");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(AnimationEventReceiverTest, AnEventIndexOutsideTheArrayFails) {
    // With one entry, 0 is the sole valid index. Both neighbours throw, unlike a too large random
    // group index, which is ignored.
    receiver->eventArray.resize(1);
    EXPECT_THROW(receiver->OnEventArray(1), std::out_of_range);
    EXPECT_THROW(receiver->OnEventArray(-1), std::out_of_range);
}

TEST_F(AnimationEventReceiverTest, TheObjectEventsDestroyOrDeactivateTheObject) {
    SceneObject& a = SceneObject::Create("a");
    a.AddComponent<AnimationEventReceiver>().DisableObject();
    EXPECT_FALSE(a.activeSelf());
    // Destruction waits for the end of the frame, so the Ref still holds right after the event and
    // is empty after the step. DisableObject, by contrast, takes effect at once.
    Ref<SceneObject> b = &SceneObject::Create("b");
    b->AddComponent<AnimationEventReceiver>().ReceiveAnimationEvent(Event("DestroyObject"));
    EXPECT_TRUE(b);
    Step();
    EXPECT_FALSE(b);
}

// An animator with the "RandomInt" parameter and one looping state whose clip calls the receiver.
std::shared_ptr<AnimatorController> FighterController(std::shared_ptr<AnimationClip> clip) {
    auto controller = std::make_shared<AnimatorController>("Fighter");
    // The name must be exactly RandomInt, since the receiver addresses the parameter by the hash
    // of that string.
    controller->AddParameter("RandomInt", AnimatorControllerParameterType::Int);
    controller->AddState("Attack", std::move(clip));
    return controller;
}

TEST_F(AnimationEventReceiverTest, RandomIntSetsTheAnimatorParameterFromMinUpToButNotIncludingMax) {
    EXPECT_EQ(receiver->randomIntHash, Animator::StringToHash("RandomInt"));
    SceneObject& object = SceneObject::Create("Fighter");
    AnimationEventReceiver* r = nullptr;
    Animator* animator = nullptr;
    {
        // Both components and the range are set up inside the scope, which closes before the
        // receiver is used. The test does not assign r->animator itself, so the check after the
        // block shows that the receiver found the Animator on its own object.
        ConstructionScope scope(E());
        animator = &object.AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(FighterController(std::make_shared<AnimationClip>("attack")));
        r = &object.AddComponent<AnimationEventReceiver>();
        r->randomIntMin = 0;
        r->randomIntMax = 3;
    }
    ASSERT_EQ(r->animator.Get(), animator);
    std::set<int> seen;
    // The range 0 to 3 excludes its upper end, leaving 0, 1 and 2. If these are equally likely,
    // 200 draws make missing one practically impossible.
    for (int i = 0; i < 200; ++i) {
        r->OnRandomInt();
        seen.insert(animator->GetInteger("RandomInt"));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(AnimationEventReceiverTest, RandomIntWithoutAnAnimatorIsReported) {
    // The fixture's receiver sits on an object without an Animator. The call logs a message naming
    // the parameter and does not throw.
    receiver->OnRandomInt();
    EXPECT_TRUE(log.Contains("RandomInt"));
}

TEST_F(AnimationEventReceiverTest, AClipsEventsPlayTheirSoundsAtTheirMoments) {
    auto clip = std::make_shared<AnimationClip>("attack");
    AnimationEvent hit = Event("OnPlaySE", "se_sword");
    hit.time = 0.5f;
    clip->AddEvent(hit);
    AnimationEvent shout = Event("OnPlayVoiceVolume", "voice_hoo", 0, 0.5f);
    shout.time = 0.75f;
    clip->AddEvent(shout);
    // The length of 1 second lies beyond the last event at 0.75, so both events fall within one
    // pass of the looping clip.
    clip->SetLength(1.0f);
    SceneObject& object = SceneObject::Create("Fighter");
    {
        ConstructionScope scope(E());
        object.AddComponent<Animator>().SetRuntimeAnimatorController(FighterController(clip));
        object.AddComponent<AnimationEventReceiver>();
    }
    // -1 means not heard yet. The loop stores the scaled time of the first frame on which each
    // list is no longer empty.
    double seAt = -1;
    double voiceAt = -1;
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        if (seAt < 0 && !manager->seSourceList.empty()) {
            seAt = Time::ScaledTime();
        }
        if (voiceAt < 0 && !manager->voiceSourceList.empty()) {
            voiceAt = Time::ScaledTime();
        }
    }
    // Events fire on frames, so a sound may be noticed up to one frame away from its set time. The
    // tolerance is one frame at 60 per second plus a little for rounding.
    EXPECT_NEAR(seAt, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(voiceAt, 0.75, 1.0 / 60 + 1e-6);
    ASSERT_EQ(manager->voiceSourceList.size(), 1u);
    EXPECT_EQ(manager->voiceSourceList[0].uniqueVolume, 0.5f);
}

} // namespace
} // namespace pelto

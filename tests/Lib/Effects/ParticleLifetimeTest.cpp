/*
 * Measures, in scaled game time, when components act on a particle effect that has finished: one
 * destroys the object, one hides it and one raises an event. Each test builds a small effect
 * inside a construction scope so that its parts wake together, then steps whole frames until the
 * result shows. The destroyer and the disabler wait for emission plus particle and trail lifetime,
 * while the event receiver waits for the particle lifetime alone. Expected times are worked out by
 * hand from the configured durations and compared within one frame.
 */
#include "Lib/Effects/ParticleLifetime.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Lib/Effects/ParticleDestroyer.h"
#include "Lib/Effects/ParticleDisabler.h"
#include "Lib/Effects/ParticleEventReceiver.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace pelto {
namespace {

// Length of one stepped frame in seconds; waits can only be observed in multiples of it.
constexpr double kFrame = 1.0 / 60.0;

// In the first frame at which `seconds` have passed. Settings are floats, so a time such as 1.7 may
// round up past a frame boundary: allow the frame after it, never the frame before.
void ExpectActsAfter(double elapsed, double seconds) {
    // For 1.7 s this accepts frame 102 or 103. The small margin absorbs rounding in the summed
    // frame times.
    EXPECT_GE(elapsed, seconds - 1e-6);
    EXPECT_LE(elapsed, seconds + kFrame + 1e-6);
}

// Looping is switched off so that the effect has an end to wait for.
void Configure(ParticleSystem& s, float duration, MinMaxCurve lifetime) {
    s.main.duration = duration;
    s.main.loop = false;
    s.main.startLifetime = std::move(lifetime);
}

class ParticleLifetimeTest : public test::EngineFixture {
protected:
    // The effect of the basic case: 1 s of emission, particles of 0.5 s, trails of 0.2 s.
    static void TrailedEffect(SceneObject& root) {
        ParticleSystem& s = root.AddComponent<ParticleSystem>();
        Configure(s, 1, 0.5f);
        s.trails.enabled = true;
        s.trails.lifetime = 0.2f;
    }

    // Builds the effect, then adds the component under test, all woken together.
    template <class C>
    C& MakeEffect(const std::function<void(SceneObject&)>& build) {
        // The scope holds back waking until it closes on return. The component under test
        // therefore wakes with the systems already configured, and the caller receives it awake.
        ConstructionScope scope(E());
        SceneObject& root = SceneObject::Create("effect");
        build(root);
        return root.AddComponent<C>();
    }

    // Scaled seconds from now until `done` holds (stepping whole frames); -1 if it never does.
    double SecondsUntil(const std::function<bool()>& done, double limit = 10) {
        const double start = Time::ScaledTime();
        while (Time::ScaledTime() - start < limit) {
            // Stepping comes before asking, so the shortest possible result is one frame, even if
            // the condition already holds.
            Step();
            if (done()) {
                return Time::ScaledTime() - start;
            }
        }
        // A timeout gives a value below every expected time, so the caller's comparison fails
        // instead of hanging.
        return -1;
    }

    // For the destroyer: it starts counting in the first frame, when it starts.
    double SecondsUntilDestroyed(ParticleDestroyer& d) {
        // The component dies with its object, so the handle is taken first and copied into the
        // lambda; `d` is not touched after the first step.
        Ref<SceneObject> object(d.gameObject());
        Step();
        return SecondsUntil([object] { return !object; });
    }
};

TEST_F(ParticleLifetimeTest, ATrailedEffectIsRemovedOrHiddenAfterItsWholePlayAndSignalsAfterItsLifetime) {
    // 1 s of emission + 0.5 s of particle life + 0.2 s of trail = 1.7 s.
    ExpectActsAfter(SecondsUntilDestroyed(MakeEffect<ParticleDestroyer>(TrailedEffect)), 1.7);

    ParticleDisabler& disabler = MakeEffect<ParticleDisabler>(TrailedEffect);
    EXPECT_FLOAT_EQ(disabler.interval, 1.7f);
    SceneObject& hidden = disabler.gameObject();
    ExpectActsAfter(SecondsUntil([&] { return !hidden.activeSelf(); }), 1.7);

    ParticleEventReceiver& receiver = MakeEffect<ParticleEventReceiver>(TrailedEffect);
    // The receiver leaves out emission and trails: only the particle lifetime of 0.5 s counts.
    EXPECT_FLOAT_EQ(receiver.Interval(), 0.5f);
    int ends = 0;
    receiver.OnEnd().AddListener([&] { ++ends; });
    ExpectActsAfter(SecondsUntil([&] { return ends > 0; }), 0.5);
    // Two more seconds, four times the interval, would reveal an event that repeats.
    Step(120);
    EXPECT_EQ(ends, 1);
}

// The parent alone takes 1 + 0.5 = 1.5 s and the sub-emitter 2 s. A death emitter starts when a
// particle ends, so the times add up to 3.5 s. A birth emitter runs alongside, so the larger one,
// 2 s, wins. Other kinds, or a module that is switched off, leave 1.5 s.
TEST_F(ParticleLifetimeTest, ADeathSubEmitterAddsItsLifetimeAndABirthOneOnlyRaisesIt) {
    struct Case {
        const char* name;
        ParticleSystemSubEmitterType type;
        bool moduleOn;
        double seconds;
    };
    for (const Case& c : {Case{"death", ParticleSystemSubEmitterType::Death, true, 3.5},
                          Case{"birth", ParticleSystemSubEmitterType::Birth, true, 2.0},
                          Case{"other kinds", ParticleSystemSubEmitterType::Collision, true, 1.5},
                          Case{"module off", ParticleSystemSubEmitterType::Death, false, 1.5}}) {
        SCOPED_TRACE(c.name);
        // The sub-emitter (1.5 s + 0.5 s = 2 s) lives outside the effect, so only the parent counts.
        ParticleSystem* sub = nullptr;
        {
            ConstructionScope scope(E());
            sub = &SceneObject::Create("sub").AddComponent<ParticleSystem>();
            Configure(*sub, 1.5f, 0.5f);
        }
        ParticleDestroyer& d = MakeEffect<ParticleDestroyer>([&](SceneObject& root) {
            ParticleSystem& parent = root.AddComponent<ParticleSystem>();
            Configure(parent, 1, 0.5f);
            parent.subEmitters.enabled = c.moduleOn;
            parent.subEmitters.AddSubEmitter(*sub, c.type);
        });
        ExpectActsAfter(SecondsUntilDestroyed(d), c.seconds);
    }
}

TEST_F(ParticleLifetimeTest, ADestroyedSubEmitterCountsForNothing) {
    ParticleSystem* sub = nullptr;
    {
        ConstructionScope scope(E());
        sub = &SceneObject::Create("sub").AddComponent<ParticleSystem>();
        // Long enough to be noticed: if these 5 + 5 s still counted, the wait would be 11.5 s and
        // run past the 10 s limit.
        Configure(*sub, 5, 5);
    }
    ParticleDestroyer& d = MakeEffect<ParticleDestroyer>([&](SceneObject& root) {
        ParticleSystem& parent = root.AddComponent<ParticleSystem>();
        Configure(parent, 1, 0.5f);
        parent.subEmitters.enabled = true;
        parent.subEmitters.AddSubEmitter(*sub, ParticleSystemSubEmitterType::Death);
    });
    // Destroyed after the effect has woken but before its first frame, so the parent's list still
    // refers to an object that is gone. Only the parent's own 1 + 0.5 s may remain.
    DestroyImmediate(sub->gameObject());
    ExpectActsAfter(SecondsUntilDestroyed(d), 1.5);
}

TEST_F(ParticleLifetimeTest, AnEffectWithoutParticleSystemsActsAfterNoWait) {
    auto nothing = [](SceneObject&) {};
    // The helper's first step lets the destroyer start, and with a wait of zero the removal shows
    // in the very next frame. The other two components are timed without such a first step.
    EXPECT_NEAR(SecondsUntilDestroyed(MakeEffect<ParticleDestroyer>(nothing)), kFrame, 1e-6);
    SceneObject& hidden = MakeEffect<ParticleDisabler>(nothing).gameObject();
    EXPECT_NEAR(SecondsUntil([&] { return !hidden.activeSelf(); }), kFrame, 1e-6);
    int ends = 0;
    MakeEffect<ParticleEventReceiver>(nothing).OnEnd().AddListener([&] { ++ends; });
    EXPECT_NEAR(SecondsUntil([&] { return ends > 0; }), kFrame, 1e-6);
}

// The keys are -1 and -2, so the highest is still below zero. Clamped to zero, it leaves 1 s of
// emission for the destroyer and the disabler, and nothing for the receiver, which does not count
// emission.
TEST_F(ParticleLifetimeTest, ACurveLifetimeWhoseKeysAreAllNegativeCountsAsZero) {
    auto effect = [](SceneObject& root) {
        Configure(root.AddComponent<ParticleSystem>(), 1,
                  MinMaxCurve(3.0f, AnimationCurve::Linear(0, -1, 1, -2)));
    };
    ExpectActsAfter(SecondsUntilDestroyed(MakeEffect<ParticleDestroyer>(effect)), 1.0);
    EXPECT_FLOAT_EQ(MakeEffect<ParticleDisabler>(effect).interval, 1.0f);
    EXPECT_FLOAT_EQ(MakeEffect<ParticleEventReceiver>(effect).Interval(), 0.0f);
}

TEST_F(ParticleLifetimeTest, TheLongestOfTheNodesFirstSystemAndEveryDescendantsSystemsCounts) {
    // The candidates are 1.5 s on the root, 2.5 s on the child, and 1.5 s and 3.25 s on the
    // grandchild, so 3.25 s wins. Had the root's second system been read, the result would be 18
    // s. The four systems counted below are those same candidates.
    ParticleDisabler& d = MakeEffect<ParticleDisabler>([](SceneObject& root) {
        Configure(root.AddComponent<ParticleSystem>(), 1, 0.5f);
        Configure(root.AddComponent<ParticleSystem>(), 9, 9); // a second one on the node itself is not read
        SceneObject& child = SceneObject::Create("child", &root.transform());
        SceneObject& grandchild = SceneObject::Create("grandchild", &child.transform());
        Configure(child.AddComponent<ParticleSystem>(), 2, 0.5f);
        Configure(grandchild.AddComponent<ParticleSystem>(), 1, 0.5f);
        Configure(grandchild.AddComponent<ParticleSystem>(), 3, 0.25f);
    });
    EXPECT_FLOAT_EQ(d.interval, 3.25f);
    EXPECT_EQ(ParticleLifetime::SystemsOf(d.transform()).size(), 4u);
}

TEST_F(ParticleLifetimeTest, SettingValuesFollowTheirMode) {
    MinMaxCurve twoConstants(4.0f, 1.0f); // the lower end set above the upper one
    MinMaxCurve twoCurves(10.0f, AnimationCurve::Linear(0, 0, 1, 2), AnimationCurve::Linear(0, 3, 1, 1));
    EXPECT_EQ(ParticleLifetime::ValueOf(MinMaxCurve(0.7f)), 0.7f);
    // The result is the highest key, 1.5, and not 1.5 * 10 = 15.
    EXPECT_EQ(ParticleLifetime::ValueOf(MinMaxCurve(10.0f, AnimationCurve::Linear(0, 0.5f, 1, 1.5f))), 1.5f)
        << "the multiplier is not applied";
    // The curves peak at 2 and 3; the higher peak counts, whichever curve holds it.
    EXPECT_EQ(ParticleLifetime::ValueOf(twoCurves), 3.0f);
    EXPECT_EQ(ParticleLifetime::ValueOf(twoConstants), 1.0f) << "the upper constant, whatever the lower one";

    // The event receiver counts both constants.
    ParticleEventReceiver& r = MakeEffect<ParticleEventReceiver>(
        [&](SceneObject& root) { Configure(root.AddComponent<ParticleSystem>(), 1, twoConstants); });
    // The larger of 4 and 1 is taken here, whereas ValueOf gives 1 for the same setting. The
    // disabler follows ValueOf: 1 s of emission + 1 = 2.
    EXPECT_EQ(r.Interval(), 4.0f);
    EXPECT_EQ(MakeEffect<ParticleDisabler>([&](SceneObject& root) {
                  Configure(root.AddComponent<ParticleSystem>(), 1, twoConstants);
              }).interval,
              2.0f);
}

TEST_F(ParticleLifetimeTest, AnEventReceiverKeepsItsIntervalForASettingOfNoKnownMode) {
    ConstructionScope scope(E());
    SceneObject& root = SceneObject::Create("effect");
    MinMaxCurve odd(2.0f);
    // A mode value that the enum does not name, to reach the case where no lifetime can be read.
    odd.mode = static_cast<ParticleSystemCurveMode>(7);
    Configure(root.AddComponent<ParticleSystem>(), 1, odd);
    ParticleEventReceiver& r = root.AddComponent<ParticleEventReceiver>();
    r.interval = 0.3f;
    // Called by hand because the open scope still holds back waking; the interval set just above
    // must survive it.
    r.Awake();
    EXPECT_EQ(r.Interval(), 0.3f);
}

TEST_F(ParticleLifetimeTest, TheDestroyerCallsItsCallbackJustBeforeRemovingTheObject) {
    ParticleDestroyer& d = MakeEffect<ParticleDestroyer>(TrailedEffect);
    Ref<SceneObject> object(d.gameObject());
    int calls = 0;
    bool aliveDuringCall = false;
    // The callback looks at the object through the handle, which still has to be valid at that
    // moment: the callback comes first, then the removal.
    d.SetCallback([&] {
        ++calls;
        aliveDuringCall = static_cast<bool>(object);
    });
    StepSeconds(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(aliveDuringCall);
    EXPECT_FALSE(object);

    ParticleDestroyer& quiet = MakeEffect<ParticleDestroyer>(TrailedEffect);
    // A null callback is replaced by one that can be called, so the destroyer can invoke it
    // without a check and the object still goes.
    quiet.SetCallback(nullptr);
    ASSERT_TRUE(quiet.callback);
    Ref<SceneObject> other(quiet.gameObject());
    StepSeconds(3);
    EXPECT_FALSE(other);
}

TEST_F(ParticleLifetimeTest, APooledEffectIsHiddenAgainAfterEachShowingAndAnEarlyHideEndsTheWait) {
    ParticleDisabler& d = MakeEffect<ParticleDisabler>(TrailedEffect);
    SceneObject& o = d.gameObject();
    // Hidden after 1 s of the 1.7 s wait. If the old wait carried on, the object would vanish
    // about 0.7 s after being shown again, too early for the full 1.7 s expected below.
    StepSeconds(1.0);
    o.SetActive(false); // hidden early by someone else
    Step(10);
    o.SetActive(true);
    ExpectActsAfter(SecondsUntil([&] { return !o.activeSelf(); }), 1.7);
    o.SetActive(true);
    ExpectActsAfter(SecondsUntil([&] { return !o.activeSelf(); }), 1.7);
}

TEST_F(ParticleLifetimeTest, AHiddenEffectFiresNoEventAndShowingItAgainStartsTheWaitAgain) {
    ParticleEventReceiver& r = MakeEffect<ParticleEventReceiver>(TrailedEffect);
    int ends = 0;
    r.OnEnd().AddListener([&] { ++ends; });
    StepSeconds(0.3);
    r.gameObject().SetActive(false);
    // Hiding must stop the running wait. The second stepped below is well past the 0.5 s interval,
    // so a wait left alive would have fired by then.
    EXPECT_FALSE(r.waitHandle.IsRunning());
    StepSeconds(1);
    EXPECT_EQ(ends, 0);
    r.gameObject().SetActive(true);
    // The full 0.5 s is due again; the 0.3 s spent before hiding is not credited.
    ExpectActsAfter(SecondsUntil([&] { return ends > 0; }), 0.5);
}

} // namespace
} // namespace pelto

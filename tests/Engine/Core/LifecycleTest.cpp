/*
 * Checks when a behaviour's callbacks run: waking, starting, the per-frame calls, disabling,
 * destruction and pausing. Recorder writes its calls to a shared list so that exact order can be
 * compared, while Counter is used where only totals matter. Frames last 1/60 s and physics steps
 * 0.02 s, so the first frame has no FixedUpdate and the second has one; many expected lists depend
 * on how many frames came before. Activation changes call back at once, whereas Start and ordinary
 * destruction wait for a frame.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> calls;

class Recorder : public Behaviour {
public:
    std::string tag = "r";
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override { calls.push_back(tag + (paused ? ".Pause" : ".Resume")); }
};

// Counts the per-frame calls without recording their order.
class Counter : public Behaviour {
public:
    int starts = 0, updates = 0, lateUpdates = 0, fixedUpdates = 0;
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }
};

class LifecycleTest : public test::EngineFixture {
protected:
    void SetUp() override {
        calls.clear();
        EngineFixture::SetUp();
    }
    Recorder& Add(SceneObject& o, std::string tag) {
        // Holds back Awake until the scope ends, after the tag is set. Without it the first calls
        // would be recorded under the default tag "r".
        ConstructionScope scope(E());
        auto& r = o.AddComponent<Recorder>();
        r.tag = std::move(tag);
        return r;
    }
};

TEST_F(LifecycleTest, OneFrameRunsItsStepsInTheEngineOrder) {
    auto& o = SceneObject::Create("o");
    Add(o, "r");
    std::vector<std::string>& c = calls;
    // The phase is captured by value, since the parameter is gone by the time the hook runs.
    auto hook = [&](FramePhase p) { E().AddHook(p, [&c, p] { c.push_back(FramePhaseName(p)); }); };
    for (auto p : {FramePhase::Platform, FramePhase::Input, FramePhase::Physics, FramePhase::Contacts,
                   FramePhase::Navigation, FramePhase::Tweens, FramePhase::Streams, FramePhase::Animators,
                   FramePhase::Particles, FramePhase::Cameras, FramePhase::Render, FramePhase::EndOfFrame}) {
        hook(p);
    }
    auto& driver = o.AddComponent<Behaviour>();
    // The lambda captures nothing on purpose: its closure object dies at the end of this statement
    // while the coroutine lives on, so captures would dangle. The list it writes to is a global.
    driver.StartRoutine([]() -> Routine {
        for (;;) {
            co_await NextPhysicsStep();
            calls.push_back("physics wait");
        }
    }());
    driver.StartRoutine([]() -> Routine {
        for (;;) {
            co_await NextFrame();
            calls.push_back("frame wait");
        }
    }());
    driver.StartRoutine([]() -> Routine {
        for (;;) {
            co_await EndOfFrame();
            calls.push_back("end-of-frame wait");
        }
    }());
    // Drops the Awake and OnEnable calls made during setup.
    calls.clear();
    Step(2); // the second 1/60 s frame crosses the first 0.02 s step
    // After frame 1 the clock stands at 0.0167 s, short of a physics step. After frame 2 it is at
    // 0.0333 s, so one step runs, before Update. Start appears only in frame 1. Each wait resumes
    // right after its part of the frame: physics waits after contacts, frame waits after Update,
    // end-of-frame waits after render but before the end-of-frame hooks.
    EXPECT_THAT(calls, ElementsAre("platform", "input", "r.Start", "r.Update", "frame wait", "navigation",
                                   "tweens", "streams", "animators", "particles", "r.LateUpdate", "cameras",
                                   "render", "end-of-frame wait", "end of frame",
                                   // frame 2
                                   "platform", "input", "r.FixedUpdate", "physics", "contacts",
                                   "physics wait", "r.Update", "frame wait", "navigation", "tweens",
                                   "streams", "animators", "particles", "r.LateUpdate", "cameras", "render",
                                   "end-of-frame wait", "end of frame"));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAtFiftyPerSecond) {
    auto& counter = SceneObject::Create("o").AddComponent<Counter>();
    Step(60);
    EXPECT_EQ(counter.starts, 1);
    EXPECT_EQ(counter.updates, 60);
    EXPECT_EQ(counter.lateUpdates, 60);
    // 60 frames make 1 s, and 1 / 0.02 = 50 steps.
    EXPECT_EQ(counter.fixedUpdates, 50);
    EXPECT_NEAR(Time::ScaledTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::FixedTime(), 1.0f, 1e-5f);

    Time::SetTimeScale(0);
    Step(30);
    EXPECT_EQ(counter.fixedUpdates, 50) << "no physics while time stands still";
    EXPECT_EQ(counter.updates, 90) << "frames still run";
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0f / 60, 1e-7f);
    // Real time ignores the scale: 90 frames at 1/60 s are 1.5 s, although scaled time stopped at
    // 1 s.
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.5f, 1e-5f);

    Time::SetTimeScale(2);
    // 30 frames of 1/60 s at double speed add 50 steps to the earlier 50, so some frames must run
    // two steps.
    Step(30); // 1 s of scaled time
    EXPECT_EQ(counter.fixedUpdates, 100);
    EXPECT_NEAR(Time::ScaledTime(), 2.0f, 1e-5f);
    EXPECT_EQ(Time::FrameCount(), 120);
}

TEST_F(LifecycleTest, BuildingWakesComponentsOnlyAfterTheWholeTreeIsBuilt) {
    auto tmpl = ObjectTemplate::Make("Thing", [](SceneObject& root) {
        Recorder& a = root.AddComponent<Recorder>();
        a.tag = "a";
        calls.push_back("built a");
        auto& child = SceneObject::Create("child", &root.transform());
        child.AddComponent<Recorder>().tag = "b";
        calls.push_back("built b");
    });
    Instantiate(tmpl);
    // Both build messages come first, so a component may rely on its children and its settings
    // being in place in Awake. Waking then goes from parent to child, with each component's
    // OnEnable straight after its Awake.
    EXPECT_THAT(calls, ElementsAre("built a", "built b", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenFirstActivatedAndDisabledBehavioursGetNoOnEnable) {
    auto& parent = SceneObject::Create("parent");
    auto& child = SceneObject::Create("child", &parent.transform());
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched; only its state in the hierarchy follows the parent.
    EXPECT_TRUE(child.activeSelf());
    auto& r = Add(child, "c");
    Recorder& off = Add(child, "off");
    // The construction scope inside Add has already ended, so it is the inactive parent that keeps
    // both components asleep.
    EXPECT_THAT(calls, IsEmpty());
    {
        ConstructionScope scope(E());
        off.SetEnabled(false);
    }
    parent.SetActive(true);
    // Awake depends on the object being active, OnEnable also on the component being enabled, so
    // the disabled one gets only Awake.
    EXPECT_THAT(calls, ElementsAre("c.Awake", "c.OnEnable", "off.Awake"));
    calls.clear();
    Step();
    // This is the first frame, so there is no FixedUpdate, and the disabled component does not get
    // its Start.
    EXPECT_THAT(calls, ElementsAre("c.Start", "c.Update", "c.LateUpdate"));
    calls.clear();

    parent.SetActive(false);
    // The disabled component was never enabled, so it has no OnDisable to receive.
    EXPECT_THAT(calls, ElementsAre("c.OnDisable"));
    EXPECT_FALSE(r.isActiveAndEnabled());
    calls.clear();
    Step();
    EXPECT_THAT(calls, IsEmpty());

    off.SetEnabled(true); // still inactive: nothing yet
    parent.SetActive(true);
    EXPECT_THAT(calls, ElementsAre("c.OnEnable", "off.OnEnable"));
    calls.clear();
    Step();
    // The third frame reaches 0.05 s and crosses the step at 0.04 s, hence one FixedUpdate each.
    // Start comes before it and only for the component that had not started; the other is not
    // started again.
    EXPECT_THAT(calls, ElementsAre("off.Start", "c.FixedUpdate", "off.FixedUpdate", "c.Update", "off.Update",
                                   "c.LateUpdate", "off.LateUpdate"));
}

TEST_F(LifecycleTest, DisablingABehaviourStopsItsFrameCallsButNotItsStart) {
    auto& o = SceneObject::Create("o");
    auto& r = Add(o, "r");
    calls.clear();
    // Disabled before its first frame, so Start has not run yet. It is put off, not lost, and
    // comes in the first frame after enabling.
    r.SetEnabled(false);
    Step();
    EXPECT_THAT(calls, ElementsAre("r.OnDisable"));
    calls.clear();
    r.SetEnabled(true);
    Step();
    EXPECT_THAT(calls, ElementsAre("r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates) {
    auto& inactive = SceneObject::Create("inactive");
    inactive.SetActive(false);
    auto& o = SceneObject::Create("o");
    Add(o, "r");
    calls.clear();
    // Moving under an inactive parent changes the active state at once, without waiting for a
    // frame.
    o.transform().SetParent(&inactive.transform());
    EXPECT_FALSE(o.activeInHierarchy());
    EXPECT_THAT(calls, ElementsAre("r.OnDisable"));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto& parent = SceneObject::Create("parent");
    auto& child = SceneObject::Create("child", &parent.transform());
    Add(parent, "p");
    auto& c = Add(child, "c");
    Ref<Recorder> ref(c);
    Ref<SceneObject> childRef(child);
    Step();
    calls.clear();

    // Only the parent is destroyed; the child goes with it.
    Destroy(parent);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    EXPECT_TRUE(parent.IsDestroyPending());
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // Objects waiting to be destroyed still get a whole frame of calls. Then the entire tree is
    // disabled before the first OnDestroy, so a component can still find the others while it is
    // being disabled.
    EXPECT_THAT(calls,
                ElementsAre("p.FixedUpdate", "c.FixedUpdate", "p.Update", "c.Update", "p.LateUpdate",
                            "c.LateUpdate", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
    EXPECT_EQ(E().liveBehaviourCount(), 0);
}

class SelfDestroyer : public Behaviour {
public:
    bool immediate = false;
    int updates = 0;
    void Update() override {
        ++updates;
        // Immediate mode removes the whole object from inside its own update; the other mode
        // queues just this component. The destroy is the last thing done, so no member is used
        // after it.
        if (immediate) {
            DestroyImmediate(gameObject());
        } else {
            Destroy(*this);
        }
    }
};

TEST_F(LifecycleTest, DestroyImmediateEndsAtOnceEvenFromInsideUpdate) {
    auto& o = SceneObject::Create("o");
    auto& d = o.AddComponent<SelfDestroyer>();
    d.immediate = true;
    // Created after the self-destroyer, so its three updates show that the pass carries on when an
    // entry disappears in the middle of it.
    auto& other = SceneObject::Create("other").AddComponent<Counter>();
    Ref<SelfDestroyer> ref(d);
    Step(3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(other.updates, 3);

    auto& comp = SceneObject::Create("p").AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> compRef(comp);
    Ref<SceneObject> owner(comp.gameObject());
    Step();
    EXPECT_FALSE(compRef) << "a destroyed component counts as absent";
    // Only the component was destroyed, so its object must survive and simply no longer report it.
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->GetComponent<SelfDestroyer>(), nullptr);
}

TEST_F(LifecycleTest, ATransformCannotBeDestroyedAlone) {
    auto& o = SceneObject::Create("o");
    DestroyImmediate(o.transform());
    Destroy(o.transform());
    Step();
    EXPECT_TRUE(o.IsAlive());
    // One error for each of the two refused calls; neither the immediate nor the deferred form
    // removes the transform.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(LifecycleTest, ComponentsAddedDuringAFrameStartBeforeTheirFirstUpdate) {
    struct Spawner : Behaviour {
        Counter* spawned = nullptr;
        void Update() override {
            // Spawns once only, so later frames leave the first counter in place to be checked.
            if (!spawned) {
                spawned = &SceneObject::Create("new").AddComponent<Counter>();
            }
        }
    };
    auto& s = SceneObject::Create("s").AddComponent<Spawner>();
    Step();
    ASSERT_NE(s.spawned, nullptr);
    // A component created during the update pass does not join that pass. Its Start and first
    // Update both come in the next frame.
    EXPECT_EQ(s.spawned->starts, 0);
    EXPECT_EQ(s.spawned->updates, 0);
    Step();
    EXPECT_EQ(s.spawned->starts, 1);
    EXPECT_EQ(s.spawned->updates, 1);
}

TEST_F(LifecycleTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    SceneObject::Create("bad").AddComponent<Faulty>();
    auto& good = SceneObject::Create("good").AddComponent<Counter>();
    Step(2);
    EXPECT_EQ(good.updates, 2);
    // One error per frame: a behaviour that throws is not disabled and is called again in the next
    // frame.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Faulty.Update on \"bad\" failed: boom"));
}

TEST_F(LifecycleTest, ApplicationPauseReachesLiveBehavioursOncePerChange) {
    auto& o = SceneObject::Create("o");
    Add(o, "r");
    auto& off = SceneObject::Create("off");
    Add(off, "x");
    // The inactive object's recorder must stay silent through both changes.
    off.SetActive(false);
    calls.clear();
    E().SetApplicationPaused(true);
    E().SetApplicationPaused(true);
    E().SetApplicationPaused(false);
    // The repeated pause changes nothing, so three calls give two notices.
    EXPECT_THAT(calls, ElementsAre("r.Pause", "r.Resume"));
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesOnlyLiveActiveComponents) {
    auto& a = SceneObject::Create("a");
    auto& ra = Add(a, "a");
    auto& b = SceneObject::Create("b");
    auto& rb = Add(b, "b");
    EXPECT_EQ(FindObjectOfType<Recorder>(), &ra);
    a.SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), &rb);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    // Takes effect without a frame, so the very next search must already miss it.
    DestroyImmediate(b);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    // Searching by base type would also match a Recorder, so this shows that no active behaviour
    // of either kind is left.
    EXPECT_EQ(FindObjectOfType<Behaviour>(), nullptr);
}

TEST_F(LifecycleTest, HooksAddedOrRemovedWhileTheirPhaseRunsTakeEffectAtTheNextPass) {
    // Hides the global list of the same name, so only the hooks below are recorded here.
    std::vector<std::string> calls;
    // Ids returned by AddHook are taken to be zero or above, so -1 marks a hook that is not yet
    // added.
    int second = -1;
    int third = -1;
    E().AddHook(FramePhase::Tweens, [&] {
        calls.push_back("first");
        if (second < 0) {
            // Many additions: the list must grow under the running hook without moving it.
            for (int i = 0; i < 64; ++i) {
                E().AddHook(FramePhase::Tweens, [] {});
            }
            second = E().AddHook(FramePhase::Tweens, [&] { calls.push_back("second"); });
        }
        // Runs in both passes, so the second one removes an id that is already gone, and the
        // remaining hooks must still run as usual.
        if (third >= 0) {
            E().RemoveHook(third);
        }
    });
    third = E().AddHook(FramePhase::Tweens, [&] { calls.push_back("third"); });
    Step();
    // The hook called second was added during this pass, so it is missing here and first appears
    // in the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "third was removed before its turn";
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    EXPECT_THROW(E().AddHook(FramePhase::Update, [] {}), std::invalid_argument) << "no hooks run there";
    // An empty callable is refused when it is added, not when the phase comes to run it.
    EXPECT_THROW(E().AddHook(FramePhase::Render, nullptr), std::invalid_argument);
}

} // namespace
} // namespace pelto

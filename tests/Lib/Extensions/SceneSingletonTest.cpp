/*
 * Checks how a scene singleton is looked up, remembered for each engine and forgotten once its
 * manager or engine is gone, and how a surplus manager removes itself. The tests add managers to
 * scene objects, run frames with Step, and then compare what Instance and ExistsInstance return
 * and what was logged. GuardedManager counts its hook calls in static counters, so they have to be
 * reset before each measurement.
 */
#include "Lib/Extensions/SceneSingleton.h"

#include "Engine/Core/EngineScope.h"
#include "Engine/Core/Lifecycle.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace pelto {
namespace {

struct HookCounts {
    int awakes = 0;
    int setUps = 0;
    int enables = 0;
    int starts = 0;
    int updates = 0;
};

// Guards against duplicates the way the sound and fade managers do.
struct GuardedManager : SceneSingleton<GuardedManager> {
    // Static, so that calls made by a duplicate are still counted after its component has been
    // removed.
    static inline HookCounts counts;
    void Awake() override {
        ++counts.awakes;
        // CheckInstance returns true on a duplicate and also removes the component, since nothing
        // else here does so. Set-up work belongs after this test: awakes counts every manager,
        // setUps only those that stay.
        if (CheckInstance()) {
            return;
        }
        ++counts.setUps;
    }
    void OnEnable() override { ++counts.enables; }
    void Start() override { ++counts.starts; }
    void Update() override { ++counts.updates; }
};

// Has no guard in Awake, so the tests that use it exercise the lookup alone.
struct PlainManager : SceneSingleton<PlainManager> {};
struct MissingManager : SceneSingleton<MissingManager> {};

// Witness on the duplicate's object: its Awake must still run, which shows that only the manager
// component is removed and not the whole object.
struct Neighbour : Behaviour {
    bool awake = false;
    void Awake() override { awake = true; }
};

class SceneSingletonTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GuardedManager::counts = {};
    }
};

TEST_F(SceneSingletonTest, ASecondGuardedManagerRemovesItsOwnComponentAndDoesNothingElse) {
    struct Case {
        const char* name;
        // Makes the second manager on `second`, next to a Neighbour added after it.
        std::function<void(Engine&, SceneObject& second)> make;
    };
    const Case cases[] = {
        {"added to a live object",
         [](Engine&, SceneObject& second) {
             second.AddComponent<GuardedManager>();
             second.AddComponent<Neighbour>();
         }},
        {"built in a construction scope",
         [](Engine& e, SceneObject& second) {
             // The scope closes as the lambda returns, before any frame is stepped.
             ConstructionScope scope(e);
             second.AddComponent<GuardedManager>();
             second.AddComponent<Neighbour>();
         }},
        {"woken when its object is switched on",
         [](Engine&, SceneObject& second) {
             // Switched off first, so that neither component wakes until both are on the object.
             second.SetActive(false);
             second.AddComponent<GuardedManager>();
             second.AddComponent<Neighbour>();
             second.SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        // A fresh engine drops the managers of the previous case. The counters do not belong to
        // the engine and need their own reset.
        Boot(EngineOptions{});
        GuardedManager::counts = {};
        auto& first = SceneObject::Create("first").AddComponent<GuardedManager>();
        SceneObject& second = SceneObject::Create("second");
        c.make(E(), second);
        // Two frames give the surviving manager two updates; a duplicate that lived on would raise
        // the count to 4.
        Step(2);

        EXPECT_EQ(GuardedManager::Instance(), &first) << c.name;
        EXPECT_EQ(second.GetComponent<GuardedManager>(), nullptr) << c.name;
        ASSERT_NE(second.GetComponent<Neighbour>(), nullptr) << c.name;
        EXPECT_TRUE(second.GetComponent<Neighbour>()->awake)
            << c.name << ": the rest of the object carries on";
        // Both managers wake, but only the first gets past CheckInstance. The single enable and
        // start show that the duplicate was gone before those hooks could run on it.
        EXPECT_EQ(GuardedManager::counts.awakes, 2) << c.name;
        EXPECT_EQ(GuardedManager::counts.setUps, 1) << c.name;
        EXPECT_EQ(GuardedManager::counts.enables, 1) << c.name;
        EXPECT_EQ(GuardedManager::counts.starts, 1) << c.name;
        EXPECT_EQ(GuardedManager::counts.updates, 2) << c.name << ": only the first one updates";
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << c.name;
    }
}

TEST_F(SceneSingletonTest, TheFirstOfTwoManagersBuiltTogetherStays) {
    GuardedManager* first = nullptr;
    {
        // Both managers are built before the scope closes, and the block ends it ahead of the
        // checks.
        ConstructionScope scope(E());
        first = &SceneObject::Create("first").AddComponent<GuardedManager>();
        SceneObject::Create("second").AddComponent<GuardedManager>();
    }
    EXPECT_EQ(GuardedManager::Instance(), first);
    EXPECT_EQ(GuardedManager::counts.setUps, 1);
}

TEST_F(SceneSingletonTest, InstanceOfAMissingManagerLogsOneErrorPerCallAndExistsInstanceStaysSilent) {
    // A manager on a switched-off object is not found either.
    SceneObject& off = SceneObject::Create("off");
    off.SetActive(false);
    off.AddComponent<MissingManager>();
    // Drops whatever the set-up logged, so that the list below holds only the errors of the three
    // calls.
    log.Clear();

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(MissingManager::Instance(), nullptr);
    }
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ::testing::ElementsAre("MissingManager is nothing.", "MissingManager is nothing.",
                                       "MissingManager is nothing."));
    // Without this the three errors above would still be in the log and hide whether
    // ExistsInstance adds one.
    log.Clear();
    EXPECT_FALSE(MissingManager::ExistsInstance());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SceneSingletonTest, ADestroyedManagerIsForgottenAndTheScenesAreSearchedAgain) {
    struct Case {
        const char* name;
        std::function<void(PlainManager&)> destroy;
    };
    const Case cases[] = {
        {"object destroyed at the end of the frame",
         [this](PlainManager& m) {
             // Destroy takes effect only at the end of the frame, so this case needs a Step before
             // the manager is gone; DestroyImmediate in the other case does not.
             Destroy(m.gameObject());
             EXPECT_NE(PlainManager::FindInstance(), nullptr) << "still there until the frame ends";
             Step();
         }},
        {"component destroyed at once", [](PlainManager& m) { DestroyImmediate(m); }},
    };
    for (const Case& c : cases) {
        auto& old = SceneObject::Create("old").AddComponent<PlainManager>();
        // This lookup also makes the singleton remember the old manager, so that the checks after
        // the destruction would catch a stale entry.
        ASSERT_EQ(PlainManager::Instance(), &old) << c.name;
        c.destroy(old);
        EXPECT_FALSE(PlainManager::ExistsInstance()) << c.name;
        auto& replacement = SceneObject::Create("new").AddComponent<PlainManager>();
        EXPECT_EQ(PlainManager::Instance(), &replacement) << c.name;
        // Leaves no manager behind; otherwise the next case could find this one in place of its
        // own.
        DestroyImmediate(replacement.gameObject());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SceneSingletonTest, AManagerOfAnEngineThatShutDownIsForgotten) {
    auto& old = SceneObject::Create("old").AddComponent<PlainManager>();
    ASSERT_EQ(PlainManager::Instance(), &old);
    // Booting again ends the engine that owned the old manager, so the reference `old` must not be
    // used from here on.
    Boot(EngineOptions{});
    EXPECT_FALSE(PlainManager::ExistsInstance());
    auto& fresh = SceneObject::Create("fresh").AddComponent<PlainManager>();
    EXPECT_EQ(PlainManager::Instance(), &fresh);
}

TEST_F(SceneSingletonTest, EachOfTwoEnginesFindsItsOwnManager) {
    auto& mine = SceneObject::Create("mine").AddComponent<PlainManager>();
    ASSERT_EQ(PlainManager::Instance(), &mine);
    auto& firstGuarded = SceneObject::Create("guarded").AddComponent<GuardedManager>();

    // The new engine becomes the current one: objects created and lookups made from here on go to
    // it, while E() still names the fixture's engine.
    Engine other;
    EXPECT_FALSE(PlainManager::ExistsInstance()) << "the other engine has no manager yet";
    auto& theirs = SceneObject::Create("theirs").AddComponent<PlainManager>();
    auto& otherGuarded = SceneObject::Create("guarded").AddComponent<GuardedManager>();
    EXPECT_EQ(PlainManager::Instance(), &theirs);
    EXPECT_EQ(GuardedManager::Instance(), &otherGuarded);
    EXPECT_EQ(GuardedManager::counts.setUps, 2) << "each is the first of its own engine, so both stay";
    {
        // Makes the fixture's engine current until the end of the block, after which the other
        // engine is current again.
        EngineScope scope(E());
        EXPECT_EQ(PlainManager::Instance(), &mine);
        EXPECT_EQ(GuardedManager::Instance(), &firstGuarded);
    }

    // Losing one engine's manager leaves the other's remembered.
    DestroyImmediate(theirs);
    EXPECT_FALSE(PlainManager::ExistsInstance());
    {
        EngineScope scope(E());
        EXPECT_EQ(PlainManager::Instance(), &mine);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

} // namespace
} // namespace pelto

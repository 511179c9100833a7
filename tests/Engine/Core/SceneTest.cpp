/*
 * Covers loading and unloading scenes by name and making objects from templates. Scenes are
 * registered as builder functions; a load request only queues the work, which is carried out at
 * the end of a frame, so the tests call Step between a request and its result. Ref handles show
 * whether an old object is gone, since they turn false when it is destroyed. The template tests
 * check the copy's name, placement and origin, and that a failed build leaves no objects.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelto {
namespace {

// Records what Awake could see: awakeValue copies value at that moment and stays -1 if Awake has
// not run. A builder that sets value in time is thus told apart from one that sets it too late.
struct Marker : Behaviour {
    int value = 0;
    int awakeValue = -1;
    void Awake() override { awakeValue = value; }
};

class SceneTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The builder runs anew for each load, so a reload gives a new Marker and not the old one.
        E().scenes().Register(
            "Main", [](Scene&) { SceneObject::Create("main root").AddComponent<Marker>().value = 1; });
        E().scenes().Register(
            "Dialog", [](Scene&) { SceneObject::Create("dialog root").AddComponent<Marker>().value = 2; });
    }
    // Lists names in the order of LoadedScenes, with repeats when a scene is loaded more than
    // once.
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> names;
        for (const auto& s : E().scenes().LoadedScenes()) {
            names.push_back(s->name());
        }
        return names;
    }
};

TEST_F(SceneTest, ASingleLoadReplacesEverySceneAtTheEndOfTheFrame) {
    auto& stray = SceneObject::Create("stray");
    // After the Step below the plain reference stray is dangling; only the Ref may still be asked.
    Ref<SceneObject> strayRef(stray);
    SceneManager::LoadScene("Main");
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr) << "nothing until the frame ends";
    Step();
    EXPECT_FALSE(strayRef);
    EXPECT_THAT(LoadedNames(), ::testing::ElementsAre("Main"));
    Marker* m = FindObjectOfType<Marker>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->awakeValue, 1) << "the builder's values are in place before Awake";

    Ref<Marker> first(m);
    SceneManager::LoadScene("Main"); // reload
    Step();
    EXPECT_FALSE(first);
    EXPECT_NE(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
}

TEST_F(SceneTest, AdditiveLoadsAndUnloadsCompleteOnALaterFrame) {
    SceneManager::LoadScene("Main");
    Step();
    // Asked for inside frame 2: not done during that frame, done at the end of frame 3.
    auto& driver = SceneObject::Create("driver").AddComponent<Behaviour>();
    std::shared_ptr<AsyncOperation> op;
    int completedAt = -1, seenDoneAt = -1;
    driver.StartRoutine([](std::shared_ptr<AsyncOperation>& o, int& completed, int& seen) -> Routine {
        co_await NextFrame();
        o = SceneManager::LoadSceneAsync("Dialog", LoadSceneMode::Additive);
        o->completed.AddListener([&completed](AsyncOperation&) { completed = Time::FrameCount(); });
        // Captures the shared pointer by value, so the operation stays alive for as long as the
        // condition is checked.
        const auto done = [o] { return o->isDone(); }; // named: see CONTRIBUTING.md on co_await
        co_await WaitUntil(done);
        seen = Time::FrameCount();
    }(op, completedAt, seenDoneAt));
    Step();
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->isDone());
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(completedAt, 3);
    Step();
    // The routine's check in frame 3 runs before the load completes at that frame's end, so frame
    // 4 is the first in which it sees the result.
    EXPECT_EQ(seenDoneAt, 4);
    EXPECT_THAT(LoadedNames(), ::testing::ElementsAre("Main", "Dialog"));
    // An additive load does not change which scene is active.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);

    auto second = SceneManager::LoadSceneAsync("Dialog", LoadSceneMode::Additive);
    Step(2);
    EXPECT_THAT(LoadedNames(), ::testing::ElementsAre("Main", "Dialog", "Dialog")) << "a second copy";

    // Two copies carry this name and one call unloads just one of them. The request is made
    // between frames, so a single Step completes it.
    auto unload = SceneManager::UnloadSceneAsync("Dialog");
    ASSERT_NE(unload, nullptr);
    EXPECT_FALSE(unload->isDone());
    Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_THAT(LoadedNames(), ::testing::ElementsAre("Main", "Dialog"));
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Nowhere"), nullptr) << "no operation for a scene not loaded";
}

TEST_F(SceneTest, AnUnknownSceneIsReportedAndItsOperationStillCompletes) {
    SceneManager::LoadScene("Missing");
    auto op = SceneManager::LoadSceneAsync("Missing", LoadSceneMode::Additive);
    Step(2);
    // One error for each of the two requests. The failed operation must still report done, or a
    // routine waiting on it would never go on.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
}

TEST_F(SceneTest, UnloadingASceneDestroysItsObjectsWithTheirCallbacks) {
    struct Watcher : Behaviour {
        // Points at a local of the test, because the component itself no longer exists when the
        // result is read.
        bool* destroyed = nullptr;
        void OnDestroy() override { *destroyed = true; }
    };
    bool destroyed = false;
    E().scenes().Register(
        "Watched", [&](Scene&) { SceneObject::Create("w").AddComponent<Watcher>().destroyed = &destroyed; });
    SceneManager::LoadSceneAsync("Watched", LoadSceneMode::Additive);
    Step(2);
    SceneManager::UnloadSceneAsync("Watched");
    Step(2);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(FindObjectOfType<Watcher>(), nullptr);
}

TEST_F(SceneTest, InstantiateNamesTheCopyAndPlacesIt) {
    auto tmpl = ObjectTemplate::Make("Pin", [](SceneObject& root) {
        root.transform().SetLocalScale({2, 2, 2});
        root.AddComponent<Marker>().value = 7;
        SceneObject::Create("Head", &root.transform()).transform().SetLocalPosition({0, 1, 0});
    });
    auto& parent = SceneObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    // The position given is in world space: the parent stands at x = 10, yet the copy ends up at
    // (1, 2, 3).
    SceneObject& a = Instantiate(tmpl, Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), &parent.transform());
    EXPECT_EQ(a.name, "Pin(Clone)");
    EXPECT_EQ(a.transform().parent(), &parent.transform());
    EXPECT_EQ(a.transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(a.transform().localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(a.GetComponent<Marker>()->awakeValue, 7);
    // Head's local offset (0, 1, 0) is doubled by the root's scale to (0, 2, 0), and a turn about
    // the y axis leaves it unchanged.
    EXPECT_EQ(a.transform().Find("Head")->position(), Vector3(1, 2, 3) + Vector3(0, 2, 0));

    SceneObject& b = Instantiate(tmpl, &parent.transform());
    EXPECT_EQ(b.transform().localPosition(), Vector3(0, 0, 0)) << "keeps the template's local placement";
    EXPECT_EQ(b.transform().position(), Vector3(10, 0, 0));

    a.name = "Renamed";
    // Copying an object takes its current name but rebuilds from the template it came from, so c
    // has tmpl as its origin.
    SceneObject& c = Instantiate(a);
    EXPECT_EQ(c.name, "Renamed(Clone)");
    EXPECT_EQ(c.origin(), tmpl);
    EXPECT_EQ(c.transform().childCount(), 1);

    // The parent was made with Create and has no template to build from, which is a different
    // error from passing an empty template.
    EXPECT_THROW(Instantiate(parent), std::logic_error);
    EXPECT_THROW(Instantiate(TemplateRef{}), std::invalid_argument);
}

TEST_F(SceneTest, AFailingTemplateLeavesNothingBehind) {
    auto tmpl = ObjectTemplate::Make("Broken", [](SceneObject& root) {
        // Adds a child before throwing, so there is a half-built hierarchy to clear away.
        SceneObject::Create("part", &root.transform());
        throw std::runtime_error("no mesh");
    });
    // No scene may be active yet, in which case the count starts from 0.
    int before = SceneManager::GetActiveScene() ? SceneManager::GetActiveScene()->objectCount() : 0;
    EXPECT_THROW(Instantiate(tmpl), std::runtime_error);
    // The count is taken after a full frame, so that objects due to be destroyed at its end are
    // not included.
    Step();
    EXPECT_EQ(E().scenes().TargetScene().objectCount(), before);
}

} // namespace
} // namespace pelto

/*
 * Tests how TransitionManager opens, lists, closes and resets additive scenes on top of Main, and
 * how its routines relate to the engine's own scene loading. A request passes through two stages:
 * the engine finishes the load or unload at a frame's end, and the manager's routine notices it a
 * frame later. The tests therefore step a counted number of frames and compare the manager's list
 * of type and scene pairs with what the engine really has loaded. The manager lives in the Main
 * scene, so loading Main again destroys it together with its routines.
 */
#include "Lib/Scene/TransitionManager.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pelto {
namespace {

using Pairs = std::vector<std::pair<SceneType, GameScenes>>;

// A Main scene with the manager and three dialog scenes, each with one object; DebugOption is not
// registered, so the engine does not know it.
class TransitionManagerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        E().scenes().Register(
            "Main", [](Scene&) { SceneObject::Create("Manager").AddComponent<TransitionManager>(); });
        for (const char* dialog : {"AvatarDialog", "SettingsDialog", "SaveFailedDialog"}) {
            E().scenes().Register(dialog, [](Scene&) { SceneObject::Create("Panel"); });
        }
        // Records unloaded scene names in order, which the reset test uses to check the closing
        // order.
        E().scenes().sceneUnloaded.AddListener([this](const std::string& name) { unloaded.push_back(name); });
        SceneManager::LoadScene("Main");
        // LoadScene takes effect at the end of the frame, so the manager does not exist until this
        // step has run.
        Step();
        manager = TransitionManager::Instance();
        ASSERT_NE(manager, nullptr);
    }

    // Opens the scene and steps until its load has completed and it is listed.
    void Open(GameScenes scene, SceneType type = SceneType::Default) {
        const size_t before = manager->loadedSceneList.size();
        manager->LoadSceneAdditive(scene, type);
        // One frame lets the engine complete the load, and the second lets the manager's routine
        // see that and add the pair.
        Step(2);
        ASSERT_EQ(manager->loadedSceneList.size(), before + 1) << ToString(scene);
    }

    bool Loaded(const char* name) { return SceneManager::GetSceneByName(name) != nullptr; }

    // Belongs to the Main scene built in SetUp and dangles once Main is loaded again. A test that
    // reloads Main has to fetch Instance() afresh.
    TransitionManager* manager = nullptr;
    std::vector<std::string> unloaded;
};

TEST_F(TransitionManagerTest, EachSceneIsNamedAfterItsMember) {
    struct Case {
        GameScenes scene;
        const char* name;
        int value;
    };
    for (const Case& c :
         {Case{GameScenes::TransitionManager, "TransitionManager", 0}, Case{GameScenes::Main, "Main", 1},
          Case{GameScenes::AvatarDialog, "AvatarDialog", 2},
          Case{GameScenes::GetAvatarDialog, "GetAvatarDialog", 3},
          Case{GameScenes::UnableWatchVideoDialog, "UnableWatchVideoDialog", 4},
          Case{GameScenes::SettingsDialog, "SettingsDialog", 5},
          Case{GameScenes::SaveFailedDialog, "SaveFailedDialog", 6},
          Case{GameScenes::ApplicationExitConfirmDialog, "ApplicationExitConfirmDialog", 7},
          Case{GameScenes::DebugOption, "DebugOption", 8}}) {
        EXPECT_EQ(ToString(c.scene), c.name);
        EXPECT_EQ(static_cast<int>(c.scene), c.value) << c.name;
    }
    // 9 is one past DebugOption, the highest value in the table, and has no name to return.
    EXPECT_THROW(ToString(static_cast<GameScenes>(9)), std::invalid_argument);
}

TEST_F(TransitionManagerTest, LoadSceneReplacesEveryLoadedSceneAtTheEndOfTheFrame) {
    int builds = 0;
    // Replaces the builder registered in SetUp, so that builds counts how often Main is
    // constructed from here on.
    E().scenes().Register("Main", [&builds](Scene&) {
        ++builds;
        SceneObject::Create("Manager").AddComponent<TransitionManager>();
    });
    E().scenes().Register("Dialog", [](Scene&) { SceneObject::Create("Panel"); });
    SceneManager::LoadScene("Main");
    Step();
    // Opened directly through the engine, so the manager has no pair for it. LoadScene must remove
    // it all the same.
    SceneManager::LoadSceneAsync("Dialog", LoadSceneMode::Additive);
    Step(2);
    ASSERT_EQ(SceneManager::sceneCount(), 2);
    ASSERT_EQ(builds, 1);

    // Hides the fixture's manager on purpose of lifetime: that one was destroyed when Main was
    // loaded a second time above.
    TransitionManager* manager = TransitionManager::Instance();
    ASSERT_NE(manager, nullptr);
    // A Ref tests false once its object is destroyed, so the old manager's end can be checked
    // without touching a dead pointer.
    Ref<TransitionManager> old = manager;
    manager->LoadScene(GameScenes::Main);
    EXPECT_EQ(SceneManager::sceneCount(), 2) << "nothing changes before the frame ends";
    Step();
    EXPECT_EQ(builds, 2);
    ASSERT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    EXPECT_FALSE(old) << "the old manager went with its scene";
    EXPECT_NE(TransitionManager::Instance(), nullptr) << "the reloaded scene has its own manager";
}

} // namespace
} // namespace pelto

namespace pelto {
namespace {

TEST_F(TransitionManagerTest, AnAdditiveSceneIsListedOnlyOnceItsLoadHasCompleted) {
    manager->LoadSceneAdditive(GameScenes::SettingsDialog);
    EXPECT_FALSE(manager->Exists(GameScenes::SettingsDialog)) << "asked for, not loaded";
    EXPECT_FALSE(Loaded("SettingsDialog"));
    Step();
    EXPECT_TRUE(Loaded("SettingsDialog"))
        << "the engine completes additive loads at the end of the next frame";
    EXPECT_FALSE(manager->Exists(GameScenes::SettingsDialog))
        << "the routine has not seen the completion yet";
    Step();
    EXPECT_TRUE(manager->Exists(GameScenes::SettingsDialog));
    EXPECT_EQ(manager->loadedSceneList, (Pairs{{SceneType::Default, GameScenes::SettingsDialog}}));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

// The list records requests whose load has ended, not scenes that are present. Exists can
// therefore be true while the engine has no such scene, and the log is where the failed load
// shows.
TEST_F(TransitionManagerTest, ASceneTheEngineDoesNotKnowIsStillListedWhenItsLoadEnds) {
    manager->LoadSceneAdditive(GameScenes::DebugOption, SceneType::ManualUnloadOnly);
    Step(2);
    EXPECT_TRUE(manager->Exists(GameScenes::DebugOption));
    EXPECT_FALSE(Loaded("DebugOption"));
    EXPECT_TRUE(log.Contains("DebugOption"));
}

TEST_F(TransitionManagerTest, OpeningASceneTwiceGivesTwoPairsAndOneUnloadRemovesOnlyTheFirst) {
    Open(GameScenes::AvatarDialog, SceneType::ManualUnloadOnly);
    Open(GameScenes::AvatarDialog, SceneType::Default);
    EXPECT_EQ(SceneManager::sceneCount(), 3) << "a second copy is loaded";

    int calls = 0;
    // The two pairs differ in type, so the remaining Default pair shows that the older
    // ManualUnloadOnly one was removed. The scene count falls from 3 to 2 because one copy goes
    // with it.
    manager->UnloadScene(GameScenes::AvatarDialog, [&calls] { ++calls; });
    Step();
    EXPECT_EQ(calls, 0) << "not before the unload has completed";
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager->loadedSceneList, (Pairs{{SceneType::Default, GameScenes::AvatarDialog}}));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_TRUE(manager->Exists(GameScenes::AvatarDialog));
}

TEST_F(TransitionManagerTest, UnloadingASceneNeverOpenedThroughTheManagerRemovesNoPairAndStillCallsBack) {
    struct Case {
        const char* what;
        bool loadedByEngine; // opened behind the manager's back
        // A scene that is not loaded needs no engine unload, so the callback comes after 1 frame.
        // A real unload takes 2.
        int framesToCallback;
    };
    for (const Case& c : {Case{"never loaded", false, 1}, Case{"loaded by the engine directly", true, 2}}) {
        SCOPED_TRACE(c.what);
        // Gives the list an unrelated pair, so that removing the wrong one would be noticed.
        Open(GameScenes::SettingsDialog);
        if (c.loadedByEngine) {
            SceneManager::LoadSceneAsync("SaveFailedDialog", LoadSceneMode::Additive);
            Step(2);
            ASSERT_TRUE(Loaded("SaveFailedDialog"));
        }
        const Pairs before = manager->loadedSceneList;
        int calls = 0;
        manager->UnloadScene(GameScenes::SaveFailedDialog, [&calls] { ++calls; });
        // Stops one frame short of the expected callback. For the value 1 this is Step(0), so the
        // check follows the call directly.
        Step(c.framesToCallback - 1);
        EXPECT_EQ(calls, 0);
        Step();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(manager->loadedSceneList, before);
        EXPECT_FALSE(Loaded("SaveFailedDialog"));
        // Leaves the list empty for the next row. Omitting the callback is allowed, whereas
        // passing an explicit nullptr throws.
        manager->UnloadScene(GameScenes::SettingsDialog);
        Step(2);
        ASSERT_TRUE(manager->loadedSceneList.empty());
    }
}

// The exception comes from the call itself, before any routine is started, so nothing is left
// running.
TEST_F(TransitionManagerTest, UnloadSceneRefusesAnEmptyCallback) {
    EXPECT_THROW(manager->UnloadScene(GameScenes::SettingsDialog, nullptr), std::invalid_argument);
    EXPECT_EQ(manager->RunningRoutineCount(), 0);
}

TEST_F(TransitionManagerTest, ResetKeepsManualUnloadOnlyScenesAndClosesTheOthersNewestFirst) {
    Open(GameScenes::AvatarDialog);
    Open(GameScenes::SettingsDialog, SceneType::ManualUnloadOnly);
    Open(GameScenes::SaveFailedDialog);
    unloaded.clear();

    // StartRoutine runs the routine's first part at once, which is why the two Default pairs are
    // already gone on the next line while their scenes are still waiting to be unloaded.
    RoutineHandle reset = manager->StartRoutine(manager->_ResetScene());
    EXPECT_EQ(manager->loadedSceneList, (Pairs{{SceneType::ManualUnloadOnly, GameScenes::SettingsDialog}}))
        << "the pairs go as the reset begins";
    EXPECT_TRUE(reset.IsRunning());
    Step(2);
    EXPECT_EQ(unloaded, (std::vector<std::string>{"SaveFailedDialog", "AvatarDialog"}));
    EXPECT_FALSE(reset.IsRunning());
    EXPECT_TRUE(Loaded("SettingsDialog"));
    EXPECT_TRUE(manager->Exists(GameScenes::SettingsDialog));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
}

TEST_F(TransitionManagerTest, RoutinesEndWithTheManagersSceneAndTouchNothingAfterwards) {
    Open(GameScenes::SettingsDialog);
    int calls = 0;
    manager->LoadSceneAdditive(GameScenes::AvatarDialog);
    manager->UnloadScene(GameScenes::SettingsDialog, [&calls] { ++calls; });
    // Queued while a load and an unload are still under way, so the manager disappears before
    // either routine can finish. The three frames are more than the two an unload normally needs
    // for its callback.
    manager->LoadScene(GameScenes::Main);
    Step(3);
    EXPECT_EQ(calls, 0) << "the unload completed after its manager had gone";
    TransitionManager* fresh = TransitionManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->Exists(GameScenes::AvatarDialog));
}

} // namespace
} // namespace pelto

#include "Lib/Scene/TransitionManager.h"

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelto {
namespace {

class TransitionManagerTest : public test::EngineFixture {};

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
    EXPECT_THROW(ToString(static_cast<GameScenes>(9)), std::invalid_argument);
}

TEST_F(TransitionManagerTest, LoadSceneReplacesEveryLoadedSceneAtTheEndOfTheFrame) {
    int builds = 0;
    E().Scenes().Register("Main", [&builds](Scene&) {
        ++builds;
        SceneObject::Create("Manager").AddComponent<TransitionManager>();
    });
    E().Scenes().Register("Dialog", [](Scene&) { SceneObject::Create("Panel"); });
    SceneManager::LoadScene("Main");
    Step();
    SceneManager::LoadSceneAsync("Dialog", LoadSceneMode::Additive);
    Step(2);
    ASSERT_EQ(SceneManager::sceneCount(), 2);
    ASSERT_EQ(builds, 1);

    TransitionManager* manager = TransitionManager::Instance();
    ASSERT_NE(manager, nullptr);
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

#include "App/Scenes/StageModeSwitch.h"

#include "App/Assets/GameSounds.h"
#include "App/Modes/RunnerMode.h"
#include "App/Modes/SnowballMode.h"
#include "App/Scenes/MainScene.h"
#include "App/Scenes/RunnerInterface.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/Runner/StageManager.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Stage/StageModeRegistry.h"
#include "Game/Stage/StageModeSetting.h"
#include "Lib/Data/AssetNode.h"
#include "Support/SaveDataFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace pelto {
namespace {

// The snowball as the game registers it, and the runner's title and interface on a controller with
// no stage behind it: enough of a second mode to switch between the two titles.
StageModeRegistry TwoModes() {
    StageModeRegistry modes;
    modes.Register(SnowballMode::Mode());
    StagePlay runner;
    runner.buildScene = [](Scene& scene, const StageSetup&) -> SceneObject& {
        static const RunnerInterfaceLayout layout = ReadRunnerInterfaceLayout(
            AssetNode::Load(std::filesystem::path(PELTO_ASSETS_DIR) / "runner.json")["interface"]);
        StageManager& manager = SceneObject::Create("StageManager").AddComponent<StageManager>();
        BuildRunnerInterface(scene, manager, layout);
        return manager.gameObject();
    };
    modes.Register(StageMode{RunnerMode::Name, RunnerMode::RecordTag, runner});
    return modes;
}

class StageModeSwitchTest : public test::SaveDataFixture {
protected:
    void SetUp() override { GameSounds::RegisterAll(); }

    void Load(const std::string& mode) {
        BootOnFreshData(EngineOptions{.seed = 3, .screenWidth = 1080, .screenHeight = 1920});
        MainSceneOptions options;
        options.mode = mode;
        RegisterMainScene(E().scenes(), TwoModes(), options);
        SceneManager::LoadScene("Main");
        Step(2);
    }

    Button* ModeButton() {
        for (Button* b : E().FindObjectsOfType<Button>()) {
            if (b->gameObject().name == "StageModeButton") {
                return b;
            }
        }
        return nullptr;
    }

    static std::string LabelOf(Button& b) {
        return b.transform().Find("StageModeLabel")->gameObject().GetComponent<Text>()->PlainText();
    }

    void Press(Button& b) {
        const Vector2 at = b.GetComponent<Image>()->screenRect.Center();
        E().input().QueuePointerDown(at);
        Step();
        E().input().QueuePointerUp(at);
        Step(3);
    }
};

TEST_F(StageModeSwitchTest, EachTitleOffersTheOtherModeAndAPressStoresItAndRebuildsMainAsIt) {
    Load(RunnerMode::Name);
    ASSERT_NE(E().FindObjectOfType<StageManager>(), nullptr);
    Button* toSnowball = ModeButton();
    ASSERT_NE(toSnowball, nullptr);
    EXPECT_EQ(LabelOf(*toSnowball), "PLAY SNOWBALL");
    EXPECT_EQ(StageModeSetting::Load(), "") << "nothing stored before the press";

    Press(*toSnowball);
    EXPECT_EQ(StageModeSetting::Load(), SnowballMode::Name);
    EXPECT_EQ(E().FindObjectOfType<StageManager>(), nullptr);
    GameManager* game = E().FindObjectOfType<GameManager>();
    ASSERT_NE(game, nullptr) << "Main was built again as the snowball";
    EXPECT_EQ(StageModeSwitch::Of(E()).current, SnowballMode::Name);

    Button* toRunner = ModeButton();
    ASSERT_NE(toRunner, nullptr);
    EXPECT_EQ(LabelOf(*toRunner), "PLAY RUNNER");
    const Vector2 at = toRunner->GetComponent<Image>()->screenRect.Center();
    EXPECT_FALSE(game->CheckTap(at)) << "a press on the control does not start the snowball's run";
    E().input().QueuePointerDown(at);
    Step();
    EXPECT_EQ(game->gameState, GameState::Title);
    E().input().QueuePointerUp(at);
    Step(3);
    EXPECT_EQ(StageModeSetting::Load(), RunnerMode::Name);
    EXPECT_NE(E().FindObjectOfType<StageManager>(), nullptr);
    EXPECT_EQ(E().FindObjectOfType<GameManager>(), nullptr);
}

TEST_F(StageModeSwitchTest, AReloadWithoutAPressKeepsTheModeTheRunStartedWith) {
    Load(RunnerMode::Name);
    SceneManager::LoadScene("Main");
    Step(3);
    EXPECT_NE(E().FindObjectOfType<StageManager>(), nullptr);
    EXPECT_EQ(StageModeSetting::Load(), "");
}

TEST_F(StageModeSwitchTest, ARequestForAModeThatCannotBePlayedIsLoggedAndKeepsTheCurrentOne) {
    Load(SnowballMode::Name);
    StageModeSwitch::Of(E()).requested = "bowling";
    SceneManager::LoadScene("Main");
    Step(3);
    EXPECT_NE(E().FindObjectOfType<GameManager>(), nullptr);
    EXPECT_TRUE(log.Contains("the stage mode 'bowling' cannot be played; staying with snowball"));
    EXPECT_EQ(StageModeSwitch::Of(E()).requested, "") << "the request was taken";
}

} // namespace
} // namespace pelto

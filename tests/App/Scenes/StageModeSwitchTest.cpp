/*
 * Switches Main between two stage modes through the title's pager and checks which game gets
 * built, which mode is stored and what happens to a request that can't be met. Load boots on fresh
 * data, registers Main with both modes and starts in the one asked for. Settling on another page
 * stores that mode and builds Main again, so pointers found before a switch have to be looked up
 * anew. A reload without a choice keeps the current mode and stores nothing.
 */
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
#include "Lib/UI/PageScrollRect.h"
#include "Support/SaveDataFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace pelto {
namespace {

// The snowball as the game registers it, and the runner's title and interface on a controller with
// no stage behind it: enough of a second mode to switch between the two titles.
StageModeRegistry TwoModes() {
    // Registration order is page order: the snowball gets page 0 and the runner page 1, which the
    // page indices below rely on.
    StageModeRegistry modes;
    modes.Register(SnowballMode::Mode());
    StagePlay runner;
    runner.buildScene = [](Scene& scene, const StageSetup&) -> SceneObject& {
        // Read from disk on the first build and kept for the rest of the process, so later
        // rebuilds of the runner reuse it and it outlives the scene built from it.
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
    // Registers the sounds and leaves booting to Load, so that a test can choose its starting
    // mode. A test has to call Load before it touches the engine.
    void SetUp() override { GameSounds::RegisterAll(); }

    void Load(const std::string& mode) {
        BootOnFreshData(EngineOptions{.seed = 3, .screenWidth = 1080, .screenHeight = 1920});
        MainSceneOptions options;
        options.mode = mode;
        // Main has to be registered on the newly booted engine before it can be loaded by name.
        RegisterMainScene(E().scenes(), TwoModes(), options);
        SceneManager::LoadScene("Main");
        Step(2);
    }

    PageScrollRect* Pager() { return E().FindObjectOfType<PageScrollRect>(); }

    // Needs an Image on the component's own object, and a frame already laid out, since the screen
    // rectangle comes from there.
    static Vector2 CentreOf(const Component& c) { return c.GetComponent<Image>()->screenRect.Center(); }

    // Press and release fall in separate frames, as a real tap does; the further frames give the
    // click time to take effect.
    void Press(Vector2 at) {
        E().input().QueuePointerDown(at);
        Step();
        E().input().QueuePointerUp(at);
        Step(3);
    }
};

TEST_F(StageModeSwitchTest, EachTitleShowsAPagerOfTheModesOnItsOwnAndThePageReachedIsStoredAndBuilt) {
    Load(RunnerMode::Name);
    ASSERT_NE(E().FindObjectOfType<StageManager>(), nullptr);
    PageScrollRect* pager = Pager();
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(pager->PageCount(), 2);
    EXPECT_EQ(pager->prevPageIndex, 1) << "it stands on the mode being played";
    EXPECT_NE(pager->content->transform().Find("Page_snowball/Picture"), nullptr) << "each page a picture";
    EXPECT_EQ(
        pager->content->transform().Find("Page_runner/Name")->gameObject().GetComponent<Text>()->PlainText(),
        "RUNNER");
    ASSERT_TRUE(pager->prevButton);
    EXPECT_TRUE(pager->prevButton->gameObject().activeSelf());
    EXPECT_FALSE(pager->nextButton->gameObject().activeSelf()) << "nothing after the last page";
    EXPECT_EQ(StageModeSetting::Load(), "") << "nothing stored before a choice";

    // The previous button settles on the snowball's page, which is then the mode stored and built.
    Press(CentreOf(*pager->prevButton));
    // Long enough for the page to settle and for Main to be built again in the chosen mode.
    StepSeconds(0.5);
    EXPECT_EQ(StageModeSetting::Load(), SnowballMode::Name);
    EXPECT_EQ(E().FindObjectOfType<StageManager>(), nullptr);
    GameManager* game = E().FindObjectOfType<GameManager>();
    ASSERT_NE(game, nullptr) << "Main was built again as the snowball";
    EXPECT_EQ(StageModeSwitch::Of(E()).current, SnowballMode::Name);

    // The earlier pager went away with the old scene, so the one of the new title is looked up.
    pager = Pager();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->prevPageIndex, 0);
    EXPECT_FALSE(pager->prevButton->gameObject().activeSelf());
    const Vector2 at = CentreOf(*pager);
    EXPECT_FALSE(game->CheckTap(at)) << "a press on the control does not start the snowball's run";
    // A flick to the left goes on to the runner's page.
    E().input().QueuePointerDown(at);
    Step();
    // Moves 40 pixels to the left per frame, reaching 120 before the release at 160, so the pager
    // sees a drag spread over time rather than one jump.
    for (int i = 1; i <= 3; ++i) {
        E().input().QueuePointerMove(Vector2(at.x - 40.0f * static_cast<float>(i), at.y));
        Step();
    }
    // The drag must not count as a tap: the snowball still waits on its title while the pointer is
    // down.
    EXPECT_EQ(game->gameState, GameState::Title);
    E().input().QueuePointerUp(Vector2(at.x - 160, at.y));
    Step();
    StepSeconds(0.5);
    EXPECT_EQ(StageModeSetting::Load(), RunnerMode::Name);
    EXPECT_NE(E().FindObjectOfType<StageManager>(), nullptr);
    EXPECT_EQ(E().FindObjectOfType<GameManager>(), nullptr);
}

TEST_F(StageModeSwitchTest, AReloadWithoutAPressKeepsTheModeTheRunStartedWith) {
    Load(RunnerMode::Name);
    // With no request pending, the reload goes by the mode now being played, and the stored
    // setting stays empty because nobody chose a page.
    SceneManager::LoadScene("Main");
    Step(3);
    EXPECT_NE(E().FindObjectOfType<StageManager>(), nullptr);
    EXPECT_EQ(StageModeSetting::Load(), "");
}

TEST_F(StageModeSwitchTest, ARequestForAModeThatCannotBePlayedIsLoggedAndKeepsTheCurrentOne) {
    Load(SnowballMode::Name);
    // Neither registered mode has this name, so the rebuild can't honour it.
    StageModeSwitch::Of(E()).requested = "bowling";
    SceneManager::LoadScene("Main");
    Step(3);
    EXPECT_NE(E().FindObjectOfType<GameManager>(), nullptr);
    EXPECT_TRUE(log.Contains("the stage mode 'bowling' cannot be played; staying with snowball"));
    // Cleared even though it was refused, so later reloads don't try it again.
    EXPECT_EQ(StageModeSwitch::Of(E()).requested, "") << "the request was taken";
}

} // namespace
} // namespace pelto

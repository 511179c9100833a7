/*
 * Runs the Main scene under different stage modes and compares what reaches the stage with the
 * save records. The fixture's registry holds a fake mode that logs setups and bot calls into
 * vectors, so a test can read back what a load passed on; the last test plays the real snowball
 * stage instead. The order is to boot on fresh data, set any records, register the scene and then
 * load it. The progression returned by registration outlives a single load and is what a reload
 * reads.
 */
#include "App/Modes/GameModes.h"
#include "App/Modes/RunnerMode.h"
#include "App/Scenes/MainScene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Core/SceneObject.h"
#include "Game/Common/AreaProgressManager.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowballBot.h"
#include "Game/Stage/StageModeRegistry.h"
#include "Game/Stage/StageProgression.h"
#include "Support/MainSceneFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pelto {
namespace {

class MainSceneModesTest : public test::MainSceneFixture {
protected:
    // A mode that builds one object and writes down what each load was handed.
    StageModeRegistry Modes() {
        StagePlay play;
        play.buildScene = [this](Scene&, const StageSetup& setup) -> SceneObject& {
            // Keeps a copy, so the setup of the first load can still be compared after the second.
            // The callbacks hold the fixture by pointer and must not run once it is gone.
            setups.push_back(setup);
            return SceneObject::Create("Controller");
        };
        play.checkTunable = [](const std::string&, const void*) { return std::string(); };
        play.addBot = [this](SceneObject& controller) { bots.push_back(controller.name); };
        StageModeRegistry modes;
        // Registered first but with no play, so taking "glide" as the default shows that the
        // choice passes over modes that cannot be played.
        modes.Register(StageMode{"later", "LaterData", std::nullopt});
        modes.Register(StageMode{"glide", "GlideData", play});
        return modes;
    }

    std::vector<StageSetup> setups;
    std::vector<std::string> bots;
};

TEST_F(MainSceneModesTest, EachLoadIsHandedTheContextOfTheModesOwnRecordAndItsProgression) {
    BootOnFreshData(EngineOptions{.seed = 17});
    // The two records hold different stages, so building from the wrong one would show up as 9
    // instead of 4.
    GameDataManager::GameData("GlideData").stage = 4;
    GameDataManager::GameData().stage = 9;
    MainSceneOptions options;
    options.tunes = {"wind=2"};
    const auto progression = RegisterMainScene(E().scenes(), Modes(), options);
    SceneManager::LoadScene("Main");
    Step(1);
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(setups[0].context.mode, "glide") << "the first playable mode is the default";
    EXPECT_EQ(setups[0].context.stage, 4) << "its own record, not the snowball's";
    EXPECT_EQ(setups[0].context.seed, 17u);
    EXPECT_EQ(setups[0].progression, progression);
    EXPECT_EQ(setups[0].tunes, options.tunes);
    EXPECT_TRUE(bots.empty()) << "no bot unless asked for";

    // Moves glide from 4 to 5 without registering again: the reload has to read the same
    // progression object, and the snowball's 9 must stay as it was.
    progression->Advance();
    SceneManager::LoadScene("Main");
    Step(1);
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[1].context.stage, 5) << "a reload builds the stage the progression now holds";
    EXPECT_EQ(GameDataManager::GameData().stage, 9);
}

TEST_F(MainSceneModesTest, TheModesBotJoinsTheSceneItsControllerWasBuiltInto) {
    BootOnFreshData();
    MainSceneOptions options;
    options.mode = "glide";
    options.bot = true;
    RegisterMainScene(E().scenes(), Modes(), options);
    SceneManager::LoadScene("Main");
    Step(1);
    EXPECT_EQ(bots, std::vector<std::string>{"Controller"});
}

TEST_F(MainSceneModesTest, AModeThatIsUnknownOrNotBuiltCannotBeRegisteredAsTheMainScene) {
    BootOnFreshData();
    // Two different failures: "later" is in the registry without a play, while "bowling" was never
    // registered. Both are refused at registration, before any scene is loaded.
    for (const char* name : {"later", "bowling"}) {
        MainSceneOptions options;
        options.mode = name;
        EXPECT_THROW(RegisterMainScene(E().scenes(), Modes(), options), std::invalid_argument) << name;
    }
}

TEST_F(MainSceneModesTest, TheSnowballStageIsBuiltForTheStageOfItsRecordAndAdvancesOnlyThatRecord) {
    BootOnFreshData(EngineOptions{.seed = 3, .screenWidth = 540, .screenHeight = 960});
    GameDataManager::GameData().stage = 4;
    // Set in memory only. A stage of 7 in the scene would mean the wrong record was read.
    GameDataManager::GameData(RunnerMode::RecordTag).stage = 7;
    MainSceneOptions options;
    options.bot = true;
    const auto progression = RegisterMainScene(E().scenes(), options);
    SceneManager::LoadScene("Main");
    Step(2);
    GameManager& game = Game();
    EXPECT_EQ(game.stage, 4);
    EXPECT_EQ(game.roadManager->stage, 4);
    EXPECT_EQ(E().FindObjectOfType<AreaProgressManager>()->stage, 4);
    EXPECT_EQ(game.stageProgression, progression);
    ASSERT_NE(E().FindObjectOfType<SnowballBot>(), nullptr);
    EXPECT_EQ(E().FindObjectOfType<SnowballBot>()->gameManager.Get(), &game);

    // Steps at most 7200 frames while the bot plays, and leaves early on Result or Fail. The
    // assertion after the loop tells a win from a loss or from a run that never ended.
    for (int i = 0; i < 60 * 120 && game.gameState != GameState::Result && game.gameState != GameState::Fail;
         ++i) {
        Step(1);
    }
    ASSERT_EQ(game.gameState, GameState::Result);
    EXPECT_EQ(progression->LastSave(), true);
    // Without this the reads below would see the records in memory. The snowball's 4 was saved as
    // 5, while the runner's 7 is gone and reads as 1.
    ResetSaveCaches();
    EXPECT_EQ(GameDataManager::GameData().stage, 5);
    EXPECT_EQ(GameDataManager::GameData(RunnerMode::RecordTag).stage, 1) << "the runner's was never saved";
}

} // namespace
} // namespace pelto

/*
 * Checks how the stage number of a mode is read, moved on and saved through the game data record
 * with the mode's tag. Most cases change the record first and then look at it through a
 * StageProgression. Where the saved file matters, the engine is taken down and booted again on the
 * same folder.
 */
#include "Game/Stage/StageProgression.h"

#include "Engine/Core/Log.h"
#include "Engine/Storage/Files.h"
#include "Game/Data/GameData.h"
#include "Game/Data/GameDataManager.h"
#include "Support/SaveDataFixture.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace pelto {
namespace {

class StageProgressionTest : public test::SaveDataFixture {
protected:
    void SetUp() override { BootOnFreshData(); }
    void TearDown() override {
        // The hook outlives the test that set it, so it is cleared here too in case a test ends
        // early, and before the base class cleans up.
        Files::SetFaultHook(nullptr);
        SaveDataFixture::TearDown();
    }
    // A later process on the same data folder.
    void Restart() {
        engine.reset();
        // Without this the stage could come from memory, and the test would prove nothing about
        // the file.
        ResetSaveCaches();
        Boot(EngineOptions{.dataFolder = dir->path()});
    }
};

TEST_F(StageProgressionTest, TheContextCarriesTheModeTheRecordsStageAndTheSeed) {
    GameDataManager::GameData("Tag").stage = 6;
    StageProgression progression("glide", "Tag");
    const StageContext context = progression.Context(42);
    EXPECT_EQ(context.mode, "glide");
    EXPECT_EQ(context.stage, 6);
    EXPECT_EQ(context.seed, 42u);
}

TEST_F(StageProgressionTest, AdvancingMovesToTheNextStageAndSavesItAtOnce) {
    StageProgression progression("glide", "Tag");
    EXPECT_EQ(progression.Stage(), 1);
    EXPECT_FALSE(progression.LastSave().has_value()) << "nothing saved before a result";
    EXPECT_TRUE(progression.Advance());
    EXPECT_EQ(progression.LastSave(), true);
    EXPECT_EQ(progression.Stage(), 2);

    Restart();
    EXPECT_EQ(StageProgression("glide", "Tag").Stage(), 2) << "read back by the next process";
}

TEST_F(StageProgressionTest, ARecordBelowStageOnePlaysStageOneAndAdvancesToTwo) {
    for (int stored : {0, -3}) {
        // Each round starts without the record that the round before left in memory.
        ResetSaveCaches();
        GameDataManager::GameData("Tag").stage = stored;
        StageProgression progression("glide", "Tag");
        EXPECT_EQ(progression.Stage(), 1) << stored;
        EXPECT_EQ(progression.Context(0).stage, 1) << stored;
        progression.Advance();
        // The stored value is raised to 1 before the step, so -3 leads to 2 and not to -2.
        EXPECT_EQ(progression.Record().stage, 2) << stored;
    }
}

TEST_F(StageProgressionTest, TheLastStageStaysTheLastWhateverIsCleared) {
    GameDataManager::GameData("Tag").stage = GameData::MaxStage;
    StageProgression progression("glide", "Tag");
    // True speaks of the save, not of a move: the number stays at the maximum.
    EXPECT_TRUE(progression.Advance());
    EXPECT_EQ(progression.Stage(), GameData::MaxStage);
    progression.MoveToNextStage();
    EXPECT_EQ(progression.Stage(), GameData::MaxStage);
    // One below the limit the step still counts, which shows that the limit itself can be reached.
    GameDataManager::GameData("Tag").stage = GameData::MaxStage - 1;
    progression.MoveToNextStage();
    EXPECT_EQ(progression.Stage(), GameData::MaxStage);
    Restart();
    EXPECT_EQ(StageProgression("glide", "Tag").Stage(), GameData::MaxStage) << "and it loads back";
}

TEST_F(StageProgressionTest, AFailedSaveIsReportedAndTheStageStillMovesOnInMemory) {
    LogCapture log;
    // Only writes fail, with the error of a full disk; all other file operations go on as usual.
    Files::SetFaultHook(
        [](FileOp op, const std::filesystem::path&) { return op == FileOp::Write ? ENOSPC : 0; });
    StageProgression progression("glide", "Tag");
    EXPECT_FALSE(progression.Advance());
    // An empty optional does not equal false, so this also proves that a save was tried.
    EXPECT_EQ(progression.LastSave(), false);
    EXPECT_EQ(progression.Stage(), 2);
    Files::SetFaultHook(nullptr);
    EXPECT_FALSE(log.Messages(LogLevel::Error).empty());
}

TEST_F(StageProgressionTest, TwoModesCountTheirStagesApart) {
    StageProgression first("one", "FirstData");
    StageProgression second("two", "SecondData");
    first.Advance();
    // Two steps against one, so a shared counter would show in either number.
    first.Advance();
    EXPECT_EQ(first.Stage(), 3);
    EXPECT_EQ(second.Stage(), 1);
    second.Advance();
    Restart();
    EXPECT_EQ(StageProgression("one", "FirstData").Stage(), 3);
    EXPECT_EQ(StageProgression("two", "SecondData").Stage(), 2);
}

} // namespace
} // namespace pelto

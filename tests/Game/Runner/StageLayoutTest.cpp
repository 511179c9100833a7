/*
 * Checks how a runner stage is laid out and started: where the obstacles, goal, floor and chest
 * stand, what their labels read, and the state the player begins in. A test fills in the stage
 * options, hands them to Build, then reads the result through Obstacles(), Manager(), P() and the
 * pieces held by `stage`. Build without arguments gives a table of one stage with a single group.
 * The test of the repeating table makes the stage itself, because it has to choose the stage
 * number before the first step.
 */
#include "Engine/Animation/Animator.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/WorldText.h"
#include "Engine/UI/Text.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/ObstacleGroup.h"
#include "Game/Runner/ObstacleSingle.h"
#include "Game/Runner/ObstacleWall.h"
#include "Game/Runner/RunnerFixture.h"
#include "Game/Runner/StageScaler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelto {
namespace {

using ::testing::ElementsAre;

class StageLayoutTest : public test::RunnerFixture {};

// Obstacle i of the list stands at (i + 1) * 5, so the four table entries take 5 to 20 and the
// goal, which the table does not name, takes the next slot at 25.
TEST_F(StageLayoutTest, ObstaclesStandEveryFiveUnitsAlongTheRunFacingThePlayerAndTheGoalComesNext) {
    test::RunnerTestStage::Options options;
    options.stages = {
        Stage{"Four", {ObstacleType::Single, ObstacleType::Group, ObstacleType::Wall, ObstacleType::GroupS}}};
    Build(options);
    const std::vector<Obstacle*> placed = Obstacles();
    ASSERT_EQ(placed.size(), 5u);
    std::vector<float> z;
    for (Obstacle* o : placed) {
        z.push_back(o->transform().position().z);
        EXPECT_NEAR(o->transform().position().x, 0, 1e-5f);
        EXPECT_NEAR(o->transform().eulerAngles().y, 180, 1e-3f);
    }
    // These positions are compared exactly, unlike x and the angle above, so the spacing must give
    // whole numbers without rounding error.
    EXPECT_THAT(z, ElementsAre(5, 10, 15, 20, 25));
    EXPECT_NE(dynamic_cast<ObstacleSingle*>(placed[0]), nullptr);
    EXPECT_NE(dynamic_cast<ObstacleGroup*>(placed[1]), nullptr);
    EXPECT_NE(dynamic_cast<ObstacleWall*>(placed[2]), nullptr);
    EXPECT_NE(dynamic_cast<ObstacleGoal*>(placed[4]), nullptr);
    EXPECT_EQ(Manager().goal.Get(), &placed[4]->gameObject());
    // Five objects stand, the goal included, and the index ends one beyond that count.
    EXPECT_EQ(Manager().obstacleIndex, 6);
}

// Lengths here are measured from 92: the scale adds the margin to it, while the chest is placed
// 2.2 past 92 itself and not past the 102 of the scaled floor.
TEST_F(StageLayoutTest, FourObstaclesMakeTheFloorNinetyTwoLongWithTheChestPastItsEnd) {
    test::RunnerTestStage::Options options;
    options.stages = {
        Stage{"Four", {ObstacleType::Group, ObstacleType::Group, ObstacleType::Group, ObstacleType::Group}}};
    Build(options);
    const Transform& floor = stage->scaler->transform();
    // 92 long, plus the margin of 10, half of it behind the start.
    EXPECT_NEAR(floor.localScale().z, 102, 1e-4f);
    // Half the length less half the margin: 92 / 2 - 10 / 2 = 41.
    EXPECT_NEAR(floor.position().z, 46 - 5, 1e-4f);
    // The texture repeats 0.24 times per unit of the scaled length, 102 * 0.24 = 24.48, so a
    // longer floor must get more repeats or its pattern would stretch.
    EXPECT_NEAR(stage->floorMaterial->mainTextureScale.y, 102 * 0.24f, 1e-4f);
    EXPECT_NEAR(stage->chest->position().z, 92 + 2.2f, 1e-4f);
    EXPECT_NEAR(stage->chest->position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(stage->chest->position().y, 0.25f, 1e-5f);
}

// Stage numbers count from 1 and table entries from 0, wrapping at the end: with three entries
// stage 4 gives (4 - 1) % 3 = 0 and stage 6 gives 5 % 3 = 2. An empty table has no valid entry and
// gives -1.
TEST_F(StageLayoutTest, TheStageTableRepeatsAfterItsLastEntry) {
    struct Case {
        int stage;
        size_t obstacles;
    };
    // In the table built further down, the nth entry holds n obstacles, so the expected index is
    // the obstacle count less one.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 1}, Case{6, 3}, Case{7, 1}}) {
        EXPECT_EQ(StageManager::StageIndex(c.stage, 3), static_cast<int>(c.obstacles) - 1) << c.stage;
    }
    EXPECT_EQ(StageManager::StageIndex(1, 0), -1);

    test::RunnerTestStage::Options options;
    options.stages = {Stage{"A", {ObstacleType::Group}},
                      Stage{"B", {ObstacleType::Group, ObstacleType::Group}},
                      Stage{"C", {ObstacleType::Group, ObstacleType::Group, ObstacleType::Group}}};
    options.progression = false;
    // Made directly so that the stage number is in place before the first step lays out the
    // obstacles; progression is turned off, leaving the number set on the manager to decide.
    stage = std::make_unique<test::RunnerTestStage>(options);
    stage->manager->stage = 4;
    Step(1);
    // Stage 4 plays the first entry again: one obstacle and the goal.
    EXPECT_EQ(Obstacles().size(), 2u);
}

// With no entries the goal moves up into the first slot, at one interval from the start, so the
// run can still end.
TEST_F(StageLayoutTest, AnEmptyStageTableIsReportedAndTheRunGoesStraightToTheGoal) {
    test::RunnerTestStage::Options options;
    options.stages = {};
    Build(options);
    ASSERT_EQ(Obstacles().size(), 1u);
    EXPECT_NEAR(Obstacles()[0]->transform().position().z, 5, 1e-5f);
    EXPECT_TRUE(log.Contains("the stage table is empty"));
}

// The ten goal labels climb by 0.5 from 1.0 to 5.5, and the chest carries the series on with 6.0.
TEST_F(StageLayoutTest, TheGoalAndTheChestPrintTheMultipliersOfTheRainbowRoad) {
    Build();
    auto* goal = dynamic_cast<ObstacleGoal*>(Obstacles().back());
    ASSERT_NE(goal, nullptr);
    std::vector<std::string> labels;
    for (const Ref<WorldText>& label : goal->rateTMPs) {
        labels.push_back(label->text);
    }
    EXPECT_THAT(labels,
                ElementsAre("×1.0", "×1.5", "×2.0", "×2.5", "×3.0", "×3.5", "×4.0", "×4.5", "×5.0", "×5.5"));
    EXPECT_EQ(stage->chestText->text, "×6.0");
    // Label i shows the first argument plus i times the second, so label 2 reads 1000 + 2 * 0.25 =
    // 1000.5, with one decimal and a comma between thousands.
    goal->SetRate(1000, 0.25f);
    EXPECT_EQ(goal->rateTMPs[2]->text, "×1,000.5");
}

TEST_F(StageLayoutTest, TheStartShowsTheCoinsSelectsTheFistQuietlyAndSetsThePlayerRunning) {
    // The coins must be stored before Build, since the label is read straight after it. Unlike the
    // goal's labels, this one has no thousands separator.
    GameDataManager::GameData("RunnerGameData").coin = 1234;
    Build();
    EXPECT_EQ(stage->coinText->text, "1234");
    EXPECT_EQ(P().crntWeaponType, WeaponType::Fist);
    EXPECT_EQ(P().crntHP, 100);
    EXPECT_EQ(P().crntState, ActorState::Run);
    EXPECT_TRUE(Manager().IsPlaying);
    // Both speeds are the first entries of the options' weapon arrays, the ones that belong to the
    // fist.
    EXPECT_EQ(P().walkSpd, 4);
    EXPECT_EQ(P().attackSpd, 0.5f);
    EXPECT_EQ(stage->attackSpdText->text, "attackSpd : 0.5");
    EXPECT_EQ(stage->walkSpdText->text, "walkSpd : 4");
    // No change effect for the silent selection.
    EXPECT_EQ(Made("Pt_weaponChange"), 0);
    EXPECT_EQ(Played("se_change_weapon"), 0);
    EXPECT_TRUE(P().animator->GetBool("RunFlag"));
    EXPECT_EQ(P().transform().parent(), stage->manager->playerContainer.Get());
}

TEST_F(StageLayoutTest, ThePlayerWalksAtTheWeaponsSpeedAndStopsAtTheFirstObstacle) {
    Build();
    const float z0 = P().transform().position().z;
    StepSeconds(0.5);
    EXPECT_NEAR(P().transform().position().z - z0, 4 * 0.5f, 0.1f);
    // About 4.5 units at speed 4 take a little over a second, so the limit of 3 leaves ample room.
    ASSERT_TRUE(StepUntil([&] { return P().crntState == ActorState::Fight; }, 3));
    EXPECT_EQ(P().crntObstacle.Get(), Obstacles()[0]);
    // Its front meets the trigger, a quarter unit before the obstacle's line.
    EXPECT_NEAR(P().transform().position().z, 5 - 0.25f - 0.3f, 0.1f);
    // Contact puts both sides into the fight: the enemies change state along with the player.
    for (Enemy* enemy : EnemiesOf(*Obstacles()[0])) {
        EXPECT_EQ(enemy->crntState, ActorState::Fight);
    }
}

} // namespace
} // namespace pelto

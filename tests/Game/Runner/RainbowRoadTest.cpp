/*
 * Plays the part of a run that follows the goal. ArriveWith crosses a stage without obstacles,
 * with the hit points set beforehand, and presses the attack button whenever it is shown until the
 * manager has a result. Those hit points decide through StageManager::BonusCount how many of the
 * ten targets fall, and with that the taps, the result and what is saved. One parameterised test
 * checks whole endings; the others look at the rounding, single taps, the perfect ending and the
 * restart into the next stage.
 */
#include "Engine/Animation/Animator.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Scene.h"
#include "Engine/Physics/Collider.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Text.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/ObstacleAfterGoal.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/RunnerFixture.h"
#include "Game/Stage/StageProgression.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class RainbowRoadTest : public test::RunnerFixture {
protected:
    // A stage with nothing before the goal; the player arrives with `hp` and taps whenever asked.
    void ArriveWith(int hp) {
        test::RunnerTestStage::Options options;
        // The second stage gives the progression somewhere to go: reaching the goal moves the
        // record from stage 1 to 2.
        options.stages = {Stage{"Straight", {}}, Stage{"Second", {ObstacleType::Group}}};
        Build(options);
        // Set after Build and before the first step of the walk. Nothing stands before the goal,
        // so this is also what the player arrives with.
        P().crntHP = hp;
        ASSERT_TRUE(StepUntil([&] { return !P().isActive; }, 5));
        ASSERT_TRUE(StepUntil(
            [&] {
                // attackFlag marks a tap that has not been used yet. Waiting for it to clear keeps
                // the loop from pressing again on every frame while one tap is pending.
                if (stage->attackButton->gameObject().activeInHierarchy() && !Manager().attackFlag) {
                    stage->attackButton->onClick.Invoke();
                    ++taps;
                }
                return Manager().result.has_value();
            },
            30));
    }

    std::vector<ObstacleAfterGoal*> AfterGoals() {
        std::vector<ObstacleAfterGoal*> out;
        for (Obstacle* o : Obstacles()) {
            // The obstacle list also holds the goal and whatever stands before it, so the targets
            // are picked out by type.
            if (auto* a = dynamic_cast<ObstacleAfterGoal*>(o)) {
                out.push_back(a);
            }
        }
        return out;
    }

    int taps = 0;
};

TEST_F(RainbowRoadTest, TheTargetsThePlayerMayKnockDownAreItsHitPointTenthsRoundedHalfToEven) {
    struct Case {
        int hp;
        int count;
    };
    // The halves show the rounding: 95 is 9.5 tenths and gives 10, 15 is 1.5 and gives 2, but 45
    // is 4.5 and gives 4, and 25 is 2.5 and gives 2.
    for (const Case c : {Case{100, 10}, Case{95, 10}, Case{46, 5}, Case{45, 4}, Case{44, 4}, Case{15, 2},
                         Case{25, 2}, Case{4, 0}, Case{0, 0}}) {
        EXPECT_EQ(StageManager::BonusCount(c.hp, 100), c.count) << c.hp;
    }
    // A maximum of 0 must give 0 targets and not a division by zero.
    EXPECT_EQ(StageManager::BonusCount(10, 0), 0);
}

// One arrival: the hit points at the goal, the number of targets they pay for and the result that
// follows.
struct Ending {
    int hp;
    int count;
    Result result;
};

class RainbowRoadEndingTest : public RainbowRoadTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(RainbowRoadEndingTest, TheHitPointsLeftAtTheGoalDecideTheTapsTheResultAndTheCoins) {
    const Ending e = GetParam();
    ArriveWith(e.hp);
    // Taps are asked for only when there is something to knock down.
    EXPECT_EQ(taps > 0, e.count > 0);
    EXPECT_EQ(Manager().result, e.result);
    EXPECT_TRUE(stage->captions[static_cast<size_t>(e.result)]->activeSelf());
    EXPECT_TRUE(log.Contains("敵を倒せる数 : " + std::to_string(e.count)));
    EXPECT_FALSE(stage->attackButton->gameObject().activeSelf());
    EXPECT_FALSE(stage->buttonContainer->activeSelf());
    EXPECT_TRUE(P().vcam_goal->gameObject().activeSelf());
    // Nothing in this test presses a weapon button, so the sword is put into the player's hand by
    // the game itself.
    EXPECT_EQ(P().crntWeaponType, WeaponType::Sword);

    const std::vector<ObstacleAfterGoal*> targets = AfterGoals();
    // The loop below and its expected positions rely on ten targets, so a wrong number stops the
    // test here.
    ASSERT_EQ(targets.size(), 10u);
    const float goalZ = Manager().goal->transform().position().z;
    for (size_t k = 0; k < targets.size(); ++k) {
        // The first target stands 11 units behind the goal and the rest follow 6 apart, so k = 3
        // is at goalZ + 29.
        EXPECT_NEAR(targets[k]->transform().position().z, goalZ + 11 + 6 * static_cast<float>(k), 1e-4f);
        // Targets fall from the nearest on: a count of 5 leaves 0 to 4 down and 5 to 9 standing.
        EXPECT_EQ(targets[k]->IsAlive(), static_cast<int>(k) >= e.count) << k;
    }
    EXPECT_EQ(Manager().knockBackforce, e.count > 0 ? 1000 : 500);

    // The door was kicked open.
    auto* goal = Manager().goal->GetComponent<ObstacleGoal>();
    EXPECT_NEAR(goal->hingeR->localEulerAngles().y, 90, 0.01f);
    // Angles are read back between 0 and 360, so 270 is a turn of -90: the two leaves swing in
    // opposite directions.
    EXPECT_NEAR(goal->hingeL->localEulerAngles().y, 270, 0.01f);
    EXPECT_EQ(Played("se_gate_kick"), 1);
    EXPECT_EQ(Made("pt_Kick"), 1);

    // The hit points spent are only shown; the coins are those the player arrived with.
    EXPECT_EQ(P().crntHP, e.hp);
    // The bar ends empty even when the hit points are no multiple of ten: 44 pays for four
    // targets, and the odd 4 is not left showing.
    if (e.result != Result::Perfect) {
        EXPECT_EQ(stage->hpBar->slider->value(), 0);
    }
    EXPECT_EQ(stage->progression->Record().coin, e.hp);
    EXPECT_EQ(stage->progression->Record().stage, 2);
    EXPECT_EQ(Manager().stage, 2);
    EXPECT_EQ(stage->progression->LastSave(), std::optional<bool>(true));
    // The coin text gets a little time to reach the new total, whereas the record above already
    // had to be complete when the result came.
    StepSeconds(1.1);
    EXPECT_EQ(stage->coinText->text, std::to_string(e.hp));

    // What was saved is what a new run reads.
    GameDataManager::Reset();
    // Read again after the reset, so a value that had been kept in memory but not saved would show
    // up here.
    EXPECT_EQ(GameDataManager::GameData("RunnerGameData").coin, e.hp);
    EXPECT_EQ(GameDataManager::GameData("RunnerGameData").stage, 2);
}

// 46 and 44 lie on either side of the step from five targets to four, which also separates Great
// from Clear; 4 rounds to no target, so that run ends without a tap.
INSTANTIATE_TEST_SUITE_P(Arrivals, RainbowRoadEndingTest,
                         ::testing::Values(Ending{100, 10, Result::Perfect}, Ending{46, 5, Result::Great},
                                           Ending{44, 4, Result::Clear}, Ending{4, 0, Result::Clear}));

TEST_F(RainbowRoadTest, APerfectRunWalksToTheChestAndOpensIt) {
    ArriveWith(100);
    EXPECT_NEAR(P().transform().position().z, stage->chest->position().z - 1, 1e-3f);
    EXPECT_TRUE(stage->chestAnimator->GetBool("Open"));
    EXPECT_EQ(Played("se_chest"), 1);
    EXPECT_EQ(Played("se_coin_long"), 1);
    EXPECT_TRUE(P().animator->GetBool("Glad"));
}

TEST_F(RainbowRoadTest, EachTapSpendsATenthOfTheBarAndATapDuringASwingStartsTheNextAtOnce) {
    test::RunnerTestStage::Options options;
    options.stages = {Stage{"Straight", {}}};
    Build(options);
    // 30 of 100 hit points pay for three targets, and each one takes 10 off the bar: 30, 20, 10.
    P().crntHP = 30;
    ASSERT_TRUE(StepUntil([&] { return stage->attackButton->gameObject().activeInHierarchy(); }, 5));
    const std::vector<ObstacleAfterGoal*> targets = AfterGoals();
    stage->attackButton->onClick.Invoke();
    // Remembered while the first swing plays.
    Step(2);
    stage->attackButton->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return !targets[0]->IsAlive(); }, 2));
    EXPECT_EQ(stage->hpBar->slider->value(), 20);
    // The remembered tap sends the player on at once.
    Step(1);
    // The player strikes from one unit before a target. Being more than 0.1 past that spot a
    // single frame after the fall leaves no room for a pause.
    EXPECT_GT(P().transform().position().z, targets[0]->transform().position().z - 1 + 0.1f);
    ASSERT_TRUE(StepUntil([&] { return !targets[1]->IsAlive(); }, 2));
    EXPECT_EQ(stage->hpBar->slider->value(), 10);
    EXPECT_NEAR(P().transform().position().z, targets[1]->transform().position().z - 1, 0.01f);
    // The remembered tap has been used up by the second swing, so nothing is left that would start
    // a third.
    EXPECT_FALSE(Manager().attackFlag);
    EXPECT_EQ(P().animator->GetFloat("Speed"), 1.1f);
    // Two seconds without a tap show that the player waits at the third target and does not strike
    // unasked.
    StepSeconds(2);
    EXPECT_TRUE(targets[2]->IsAlive());
    stage->attackButton->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return Manager().result.has_value(); }, 5));
    EXPECT_FALSE(targets[2]->IsAlive());
    EXPECT_TRUE(targets[3]->IsAlive());
    EXPECT_EQ(Manager().result, Result::Clear);
}

TEST_F(RainbowRoadTest, RestartLoadsMainAgainWithTheNextStageAfterAGoal) {
    // Each load of the scene runs this again and replaces the fixture's stage, so pointers into
    // the old stage must not be followed after a restart.
    E().scenes().Register("Main", [this](Scene&) {
        test::RunnerTestStage::Options options;
        options.stages = {Stage{"Straight", {}}, Stage{"Second", {ObstacleType::Group, ObstacleType::Wall}}};
        stage = std::make_unique<test::RunnerTestStage>(options);
    });
    E().scenes().LoadScene("Main");
    Step(2);
    // Kept just to compare addresses after the reload; it is not dereferenced.
    StageManager* first = stage->manager;
    // The goal counts as an obstacle: the empty first stage gives 1, and the second gives a group,
    // a wall and the goal, which makes 3.
    EXPECT_EQ(Obstacles().size(), 1u);
    // 4 hit points pay for no target, so the run reaches its result without anyone pressing the
    // attack button.
    P().crntHP = 4;
    ASSERT_TRUE(StepUntil([&] { return Manager().result.has_value(); }, 10));
    stage->restartButton->onClick.Invoke();
    Step(2);
    ASSERT_NE(stage->manager, first);
    EXPECT_EQ(Manager().stage, 2);
    EXPECT_EQ(Obstacles().size(), 3u);
    EXPECT_EQ(stage->coinText->text, "4");
}

} // namespace
} // namespace pelto

/*
 * Runs the runner's Main scene in a headless engine and checks a stage from the title tap to the
 * saved result: the laid-out course, the fighters' rigs, the outcome of whole runs, and the
 * restart. Load boots a new engine on fresh data and steps two frames, TapTitle starts the stage,
 * and Play or a loop of single steps carries the run on. Manager() searches the scene and gives
 * null until the title has been tapped, so the tap has to come before its result is dereferenced.
 * Expected counts and speeds come largely from the built-in content.
 */
#include "App/Scenes/InterfaceBuilder.h"
#include "App/Scenes/RunnerContent.h"
#include "App/Scenes/RunnerFighters.h"
#include "App/Scenes/RunnerStageFixture.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Physics/Ragdoll.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/WorldText.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/FxManager.h"
#include "Game/Runner/Result.h"
#include "Game/Runner/StageScaler.h"
#include "Game/Stage/StageProgression.h"
#include "Game/Stage/StageReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelto {
namespace {

class RunnerStageTest : public test::RunnerStageFixture {
protected:
    // Bound anew for each test; reading expectations from these tables lets them follow an edit of
    // the course without a change here.
    const RunnerContent& content = *BuiltInRunnerContent();
};

TEST_F(RunnerStageTest, TheStageWaitsBehindItsTitleUntilATapOnIt) {
    Load();
    EXPECT_EQ(Manager(), nullptr) << "the controller sleeps behind the title";
    // Load has already stepped two frames; thirty more show that time alone does not start the
    // stage.
    Step(30);
    EXPECT_EQ(Manager(), nullptr);
    TapTitle();
    // No extra frames here: TapTitle steps once after the press and once after the release, and
    // the controller and its player have to be there by then.
    StageManager* m = Manager();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->player);
    EXPECT_EQ(m->player->crntState, ActorState::Run);
    EXPECT_FALSE(Title().titlePanel->activeSelf());
    // Holds because Load() passes no tunes; "playerMaxHP=1" in a later test replaces this value.
    EXPECT_EQ(m->playerMaxHP, 100) << "the asset's default";
    EXPECT_EQ(m->walkSpd, content.course.walkSpd);
    EXPECT_EQ(m->attackSpd, content.course.attackSpd);
}

TEST_F(RunnerStageTest, TheStageIsLaidOutAlongTheRunWithTheGoalTheFloorAndTheChestPastIt) {
    // Stage 7 of the table: single, group, wall, group-S.
    Load({}, 7);
    TapTitle();
    StageManager& m = *Manager();
    // Stages are numbered from 1 and the table from 0, so stage 7 is entry 6.
    const Stage& stage = content.course.stages[6];
    ASSERT_EQ(stage.obstacles.size(), 4u);
    // The checks below index this list: the obstacles come first, in the order of the stage's
    // table, and the goal is the extra fifth child.
    std::vector<Transform*> placed = m.obstacleContainer->children();
    ASSERT_EQ(placed.size(), 5u) << "four obstacles and the goal";
    // Crew sizes in this stage's own order of obstacles, so that crews[i] belongs to placed[i];
    // another stage would need another order.
    const size_t crews[] = {content.course.single.size(), content.course.group.size(),
                            content.course.wall.size(), content.course.groupS.size()};
    for (size_t i = 0; i < 4; ++i) {
        // Obstacles stand 5 apart with the first 5 past the start, giving z = 5, 10, 15 and 20;
        // the goal takes the next place, at 25.
        EXPECT_FLOAT_EQ(placed[i]->position().z, 5.0f * static_cast<float>(i + 1)) << i;
        EXPECT_FLOAT_EQ(placed[i]->position().x, 0);
        EXPECT_NEAR(placed[i]->rotation().EulerAngles().y, 180, 1e-3) << "facing the player";
        EXPECT_EQ(placed[i]->gameObject().GetComponentsInChildren<Enemy>().size(), crews[i]) << i;
    }
    EXPECT_NE(placed[2]->gameObject().GetComponent<ObstacleWall>(), nullptr);
    const auto* wall = placed[2]->gameObject().GetComponent<ObstacleWall>();
    EXPECT_EQ(wall->walls.size(), static_cast<size_t>(content.course.wallColumns * content.course.wallRows));
    // A kinematic body ignores gravity and forces, so the stacked blocks cannot slump before the
    // player reaches them.
    for (const Ref<Rigidbody>& block : wall->walls) {
        EXPECT_TRUE(block->isKinematic()) << "the wall stands until it breaks";
    }

    ASSERT_TRUE(m.goal);
    EXPECT_FLOAT_EQ(m.goal->transform().position().z, 25);
    const ObstacleGoal* goal = m.goal->GetComponent<ObstacleGoal>();
    // Ten labels from ×1.0 to ×5.5 fit steps of a half (1.0 + 9 × 0.5), and the chest's ×6.0 below
    // is one step further.
    ASSERT_EQ(goal->rateTMPs.size(), 10u);
    EXPECT_EQ(goal->rateTMPs[0]->text, "×1.0");
    EXPECT_EQ(goal->rateTMPs[9]->text, "×5.5");
    EXPECT_TRUE(goal->hingeR && goal->hingeL);

    // The floor runs 92 past the start (the goal's z + 67) plus its margin, the chest at its far end.
    StageScaler& scaler = *m.stageScaler;
    // A length of 92 + margin centred on 46 - margin / 2 puts the ends at -margin and 92, so the
    // whole margin lies behind the start. With a margin of 10 that is a length of 102 centred on
    // 41, from -10 to 92.
    EXPECT_FLOAT_EQ(scaler.transform().localScale().z, 92 + content.course.margin);
    EXPECT_FLOAT_EQ(scaler.transform().position().z, 46 - content.course.margin * 0.5f);
    EXPECT_FLOAT_EQ(scaler.chest->position().z, 92 + content.course.chestOffset);
    EXPECT_EQ(m.chestRateTMP->text, "×6.0");
    EXPECT_TRUE(m.chestRateTMP->transform().IsChildOf(*scaler.chest)) << "the label rides on the chest";
}

TEST_F(RunnerStageTest, TheFightersAreSkinnedRagdollsHoldingTheirWeaponsInTheRightHand) {
    // Stage 6 opens with a group-S, which the archer checks at the end reach as the container's
    // first child.
    Load({}, 6);
    TapTitle();
    StageManager& m = *Manager();
    Player& player = *m.player;
    ASSERT_EQ(player.weapons.size(), 5u);
    // All the weapons hang from the hand at once; the active flags tell which one is in use, so
    // switching needs no new parent.
    for (const Ref<SceneObject>& w : player.weapons) {
        EXPECT_EQ(w->transform().parent()->gameObject().name, "Hand.R");
        EXPECT_NE(w->GetComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(w->GetComponent<Rigidbody>()->isKinematic()) << "held, until dropped";
    }
    EXPECT_TRUE(player.weapons[0]->activeSelf()) << "the fist to start";
    EXPECT_FALSE(player.weapons[1]->activeSelf());
    // Each weapon carries a Rigidbody of its own under the hand, so a search that took those in as
    // well would give 16 instead of 11.
    EXPECT_EQ(player._rigidbodies.size(), 11u) << "the ragdoll's bodies, not the weapons'";
    for (const Ref<Collider>& c : player._colliders) {
        EXPECT_TRUE(c->isTrigger()) << "alive, the player's parts only meet arrows";
        EXPECT_EQ(c->gameObject().layer, RunnerFighters::PlayerBodyLayer());
    }
    EXPECT_NE(player.GetComponentInChildren<Ragdoll>(), nullptr);
    ASSERT_TRUE(player.vcam_main && player.vcam_goal);
    // With the goal's camera object inactive at the start, the main one is left to frame the run.
    EXPECT_FALSE(player.vcam_goal->gameObject().activeSelf());

    const auto controller = player.animator->runtimeAnimatorController();
    // Looks the parameters up by name and does not check their types; a renamed one shows up here
    // as null.
    for (const char* name : {"RunFlag", "Weapon", "Speed", "Attack", "Idle", "Down", "Kick", "OpenChest",
                             "Glad", "Deflect", "Block"}) {
        EXPECT_NE(controller->FindParameter(name), nullptr) << name;
    }
    // The group-S's archers hold their bowguns; every enemy's ragdoll is off while it lives.
    Transform* groupS = m.obstacleContainer->children()[0];
    int archers = 0;
    for (Enemy* e : groupS->gameObject().GetComponentsInChildren<Enemy>()) {
        ASSERT_EQ(e->weapons.size(), 3u);
        // The comparison adds 1 for an archer and 0 for anyone else.
        archers += e->enemyType == EnemyType::Archer;
        EXPECT_EQ(e->_rigidbodies.size(), 11u);
        // Unlike the player's colliders, which stay on as triggers, a living enemy's are switched
        // off altogether.
        for (const Ref<Collider>& c : e->_colliders) {
            EXPECT_FALSE(c->enabled());
        }
        EXPECT_TRUE(e->arrowTemplate);
    }
    EXPECT_EQ(archers, 2);
}

TEST_F(RunnerStageTest, EveryStageOfTheTableIsClearedByTheRightWeaponsAndTheFirstWithAPerfect) {
    for (int stage = 1; stage <= static_cast<int>(content.course.stages.size()); ++stage) {
        // Each round boots a new engine on fresh data, so coins and hit points do not carry over
        // from the stage before.
        Load({}, stage);
        TapTitle();
        // An empty result means that Play's default 240 seconds, 14400 frames, ran out before the
        // stage ended.
        const std::optional<Result> result = Play(true);
        ASSERT_TRUE(result.has_value()) << "stage " << stage << " never ended";
        EXPECT_NE(*result, Result::Failure) << "stage " << stage;
        const StageReport report = RunnerMode::Mode().play->report(E());
        EXPECT_EQ(report.state, ToString(*result));
        ASSERT_EQ(report.fields.size(), 1u);
        EXPECT_EQ(report.fields[0].name, "hp");
        EXPECT_EQ(std::get<int64_t>(report.fields[0].value), Manager()->player->crntHP) << "at the goal";
        // The first stage has to be won without a scratch: 100 hit points left, paid as 100 coins
        // onto a fresh record that holds none.
        if (stage == 1) {
            EXPECT_EQ(*result, Result::Perfect);
            EXPECT_EQ(Manager()->player->crntHP, 100);
            EXPECT_EQ(progression->Record().coin, 100) << "the hit points left are paid";
        }
        // Boot sets the stage in the loaded record, so the caches are dropped first to make the
        // next line read what was really written to disk.
        ResetSaveCaches();
        EXPECT_EQ(GameDataManager::GameData(RunnerMode::RecordTag).stage, stage + 1) << "saved on clearing";
    }
}

TEST_F(RunnerStageTest, KeepingTheFistFailsAtTheFirstWallAndSavesNothing) {
    // Stage 4: single, wall, single.
    Load({}, 4);
    TapTitle();
    // With `good` false Play presses no weapon button, so the fist stays in hand; the limit is
    // raised from 240 to 400 seconds.
    const std::optional<Result> result = Play(false, 400);
    ASSERT_EQ(result, Result::Failure);
    EXPECT_EQ(Manager()->player->crntHP, 0);
    EXPECT_EQ(progression->LastSave(), std::nullopt) << "nothing saved";
    const StageReport report = RunnerMode::Mode().play->report(E());
    EXPECT_EQ(report.state, "Failure");
    EXPECT_EQ(std::get<int64_t>(report.fields.at(0).value), 0);
    EXPECT_EQ(progression->Record().stage, 4) << "the stage stays";
    ResetSaveCaches();
    // The loaded record still says 4 because Boot put it there. Reading 1 from disk once the
    // caches are gone proves that neither that number nor the failed run was written.
    EXPECT_EQ(GameDataManager::GameData(RunnerMode::RecordTag).stage, 1)
        << "the fresh record on disk is untouched";
    EXPECT_EQ(GameDataManager::GameData(RunnerMode::RecordTag).coin, 0);
}

TEST_F(RunnerStageTest, WithOneHitPointTheFirstBlowThatLandsEndsTheRun) {
    // A weapon that does nothing to the first lone enemy: it strikes within its interval and two
    // seconds, and its blow lands in its attack clip.
    const float within =
        content.course.enemyAttackSpd[0] + 2 + RunnerFighters::Attack(WeaponType::Fist).hit + 0.2f;
    // Both rounds take the same steps and differ in hit points alone, so the second shows that the
    // blow, not the wait, ends the first.
    for (const bool oneHitPoint : {true, false}) {
        Load(oneHitPoint ? std::vector<std::string>{"playerMaxHP=1"} : std::vector<std::string>{});
        TapTitle();
        StageManager& m = *Manager();
        m.OnWeaponBtnPressed(static_cast<int>(WeaponType::Spear), false);
        // Gives the player up to 600 frames to reach the enemy; the assertion after the loop tells
        // arriving from running out of frames.
        for (int i = 0; i < 600 && m.player->crntState != ActorState::Fight; ++i) {
            Step();
        }
        ASSERT_EQ(m.player->crntState, ActorState::Fight);
        // Waits a second beyond the latest expected blow. With an interval of 1 and a hit at 0.5,
        // say, that is 1 + 2 + 0.5 + 0.2 + 1 = 4.7 seconds.
        StepSeconds(within + 1.0);
        if (oneHitPoint) {
            EXPECT_EQ(m.playerMaxHP, 1);
            EXPECT_FALSE(m.player->isAlive);
            EXPECT_EQ(m.result, Result::Failure);
        } else {
            EXPECT_TRUE(m.player->isAlive);
            EXPECT_LT(m.player->crntHP, 100) << "a blow landed";
            EXPECT_EQ(m.result, std::nullopt);
        }
    }
}

TEST_F(RunnerStageTest, TheSameSeedPlaysTheSameRun) {
    std::vector<std::pair<float, int>> runs;
    for (int i = 0; i < 2; ++i) {
        // A new engine each time with seed 11, so nothing but the seed and the stage is common to
        // the two runs.
        Load({}, 2, 11);
        TapTitle();
        StepSeconds(8);
        StageManager& m = *Manager();
        runs.emplace_back(m.player->transform().position().z, m.player->crntHP);
    }
    // Compared exactly, with no tolerance on the position: the smallest drift between the runs
    // fails the test.
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace
} // namespace pelto

namespace pelto {
namespace {

TEST_F(RunnerStageTest, TheRestartButtonAfterAResultLoadsTheNextStageOfTheSameMode) {
    Load();
    TapTitle();
    ASSERT_EQ(Play(true), Result::Perfect);
    Manager()->RestartGame();
    Step(2);
    EXPECT_EQ(Manager(), nullptr) << "the reloaded stage waits behind its title again";
    TapTitle();
    // The controller has to be looked up again, since the reload took the old one away with its
    // scene.
    ASSERT_NE(Manager(), nullptr);
    EXPECT_EQ(Manager()->stage, 2);
    // The second stage is entry 1 of the table, and the goal adds one child to its obstacles.
    EXPECT_EQ(Manager()->obstacleContainer->children().size(), content.course.stages[1].obstacles.size() + 1);
}

} // namespace
} // namespace pelto

namespace pelto {
namespace {

TEST_F(RunnerStageTest, APressOnAControlOfTheTitleIsTheControlsAndDoesNotStartTheStage) {
    Load();
    RunnerTitle& title = Title();
    // A control on the panel, as the mode switch is, over its lower left corner.
    SceneObject& control = SceneObject::Create("Switch", &title.titlePanel->transform());
    InterfaceBuilder::Place(control, Vector2(0.2f, 0.2f), Vector2(200, 120));
    InterfaceBuilder::Picture(control, Color::White(), nullptr, true);
    int pressed = 0;
    control.AddComponent<Button>().onClick.AddListener([&pressed] { ++pressed; });
    Step(1);
    // The same 0.2 shares the control was placed with: on the default 540 by 960 screen that is
    // pixel (108, 192).
    const Vector2 onControl(static_cast<float>(E().options().screenWidth) * 0.2f,
                            static_cast<float>(E().options().screenHeight) * 0.2f);
    E().input().QueuePointerDown(onControl);
    Step(1);
    E().input().QueuePointerUp(onControl);
    Step(2);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(title.started());
    EXPECT_EQ(Manager(), nullptr);
    // The panel itself still answers: a tap at the middle of the screen starts the stage after the
    // control's press did not.
    TapTitle();
    EXPECT_TRUE(title.started());
    EXPECT_NE(Manager(), nullptr);
}

} // namespace
} // namespace pelto

/*
 * Runs enemy groups in a stepped stage and checks waiting, blow timing, melee damage, arrows,
 * turning and agent walking. Most tests call MeetGroup, which steps until the player is in the
 * Fight state and then silences the player, so later changes come from the enemies. A test then
 * sets attackTimer to attackSpd to get a blow at once, steps frames, and reads the outcome from
 * crntHP, the effect and sound counts, or the log. Enemies are reached through the first obstacle,
 * and damage to them also goes in through that obstacle.
 */
#include "Engine/Animation/Animator.h"
#include "Engine/Core/Layers.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/TrailRenderer.h"
#include "Game/Runner/Arrow.h"
#include "Game/Runner/RunnerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace pelto {
namespace {

class EnemyTest : public test::RunnerFixture {
protected:
    // One group of the given enemies; returns once the player has met it.
    void MeetGroup(std::vector<test::EnemySpec> enemies) {
        // ASSERT_TRUE needs a function returning void, so tests fetch the enemies themselves with
        // EnemiesOf after this call.
        test::RunnerTestStage::Options options;
        options.groupEnemies = std::move(enemies);
        Build(options);
        ASSERT_TRUE(StepUntil([&] { return P().crntState == ActorState::Fight; }, 5));
        // The player only stands there: its first swing is called off and it swings no more.
        P().StopAllRoutines();
        P().isAttacking = false;
        P().isActive = false;
    }

    // Looks only at direct children of the particle container. An arrow that strikes is reparented
    // to what it hit and drops out of this list, so take a reference while it is still flying.
    std::vector<Arrow*> Arrows() {
        std::vector<Arrow*> out;
        for (Transform* child : stage->fx->particleContainer->children()) {
            if (auto* a = child->gameObject().GetComponent<Arrow>()) {
                out.push_back(a);
            }
        }
        return out;
    }
};

TEST_F(EnemyTest, EnemiesWaitUntilThePlayerArrivesAndHoldTheWeaponOfTheirKind) {
    Build(test::RunnerTestStage::Options{
        .groupEnemies = {{EnemyType::Fist}, {EnemyType::Warrior}, {EnemyType::Archer}}});
    Step(1);
    const std::vector<Enemy*> enemies = EnemiesOf(*Obstacles()[0]);
    ASSERT_EQ(enemies.size(), 3u);
    // Expected animator values in the order of the group above: Fist 0, Warrior 3, Archer 4. The
    // weapons array is indexed differently, by 0, 1 and 2, with exactly one of the three active.
    const int weaponParameter[] = {0, 3, 4};
    for (size_t i = 0; i < enemies.size(); ++i) {
        EXPECT_EQ(enemies[i]->crntState, ActorState::Wait);
        EXPECT_EQ(enemies[i]->animator->GetInteger("Weapon"), weaponParameter[i]);
        for (size_t w = 0; w < 3; ++w) {
            EXPECT_EQ(enemies[i]->weapons[w]->activeSelf(), w == i);
        }
    }
    StepSeconds(0.5);
    EXPECT_EQ(P().crntHP, 100);
}

TEST_F(EnemyTest, TheFirstBlowsOfAGroupComeAtRandomMomentsSpreadOverTwoSecondsAfterTheInterval) {
    MeetGroup(std::vector<test::EnemySpec>(8));
    const std::vector<Enemy*> enemies = EnemiesOf(*Obstacles()[0]);
    // Each timer starts at a random point from -2 to 0; the extra 1/60 allows for the one frame
    // that may already have been counted.
    for (Enemy* enemy : enemies) {
        EXPECT_GE(enemy->attackTimer, -2.0f - 1.0f / 60);
        EXPECT_LE(enemy->attackTimer, 1.0f / 60);
    }
    std::map<Enemy*, double> first;
    // Gives up after 300 frames, and stops sooner once every enemy has an entry. Only the first
    // swing of each enemy is recorded.
    for (int frame = 1; frame <= 5 * 60 && first.size() < enemies.size(); ++frame) {
        Step(1);
        for (Enemy* enemy : enemies) {
            if (enemy->isAttacking && !first.count(enemy)) {
                first[enemy] = frame / 60.0;
            }
        }
    }
    ASSERT_EQ(first.size(), enemies.size());
    double earliest = 10, latest = 0;
    for (const auto& [enemy, seconds] : first) {
        // A timer starting at 0 swings after the 2 second interval, one starting at -2 after 4
        // seconds. The 1.5 frames of slack absorb rounding to whole frames.
        EXPECT_GE(seconds, 2.0 - 1.5 / 60);
        EXPECT_LE(seconds, 4.0 + 1.5 / 60);
        earliest = std::min(earliest, seconds);
        latest = std::max(latest, seconds);
    }
    // Eight random starts spread over two seconds will hardly ever all fall within 0.2 seconds, so
    // a smaller gap means the enemies strike together.
    EXPECT_GT(latest - earliest, 0.2);
}

TEST_F(EnemyTest, AFistOrWarriorBlowCostsThePlayerTwoHitPointsAtTheHitMoment) {
    for (EnemyType type : {EnemyType::Fist, EnemyType::Warrior}) {
        SCOPED_TRACE(static_cast<int>(type));
        // Each kind needs a fresh stage inside one test. The stage goes first, then the fixture is
        // torn down and set up again, which keeps the calls paired with the ones GoogleTest makes
        // around the test body.
        stage.reset();
        TearDown();
        SetUp();
        MeetGroup({{type}});
        Enemy& enemy = *EnemiesOf(*Obstacles()[0])[0];
        // A timer that has reached attackSpd starts the swing on the next frame. Starting it costs
        // nothing yet: hit points are still 100 after that step and drop to 98 only when the blow
        // lands.
        enemy.attackTimer = enemy.attackSpd;
        Step(1);
        ASSERT_TRUE(enemy.isAttacking);
        EXPECT_EQ(P().crntHP, 100);
        ASSERT_TRUE(StepUntil([&] { return P().crntHP < 100; }, 1));
        EXPECT_EQ(P().crntHP, 98);
        EXPECT_EQ(Made("Pt_Hit_player"), 1);
        EXPECT_EQ(Played("se_enemy_attack"), 1);
        EXPECT_FALSE(enemy.isAttacking);
        EXPECT_TRUE(log.Contains("敵の攻撃"));
    }
}

TEST_F(EnemyTest, AnArcherShootsAnArrowThatStrikesThePlayerForTwoAndSticksInIt) {
    MeetGroup({{EnemyType::Archer}});
    Enemy& archer = *EnemiesOf(*Obstacles()[0])[0];
    archer.attackTimer = archer.attackSpd;
    ASSERT_TRUE(StepUntil([&] { return !Arrows().empty(); }, 1));
    Arrow& arrow = *Arrows()[0];
    EXPECT_TRUE(arrow.isActive);
    EXPECT_GE(arrow.speed, 8);
    EXPECT_LE(arrow.speed, 10);
    EXPECT_EQ(P().crntHP, 100);
    ASSERT_TRUE(StepUntil([&] { return P().crntHP < 100; }, 2));
    EXPECT_EQ(P().crntHP, 98);
    // Striking ends the flight: collider and trail go off, so the arrow cannot hit twice, and it
    // becomes a child of the player.
    EXPECT_FALSE(arrow.isActive);
    EXPECT_FALSE(arrow._collider->enabled());
    EXPECT_FALSE(arrow._trail->enabled());
    EXPECT_TRUE(arrow.transform().IsChildOf(P().transform()));
    EXPECT_EQ(Made("Pt_Hit_player"), 1);
}

TEST_F(EnemyTest, AnArrowStuckInAMovingColliderRidesAlongAndVanishesAfterItsLifetime) {
    Build();
    P().isActive = false;
    SceneObject& target = SceneObject::Create("Target");
    // The target takes the layer of the player's body so that the arrow treats it as something to
    // strike.
    target.layer = test::PlayerBodyLayer();
    target.transform().SetPosition(Vector3(10, 1, 0));
    Rigidbody& body = target.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    target.AddComponent<BoxCollider>();
    SceneObject& shot = Instantiate(test::ArrowTemplate(), Vector3(10, 1, -5), Quaternion::Identity(),
                                    stage->fx->particleContainer.Get());
    Arrow& arrow = *shot.GetComponent<Arrow>();
    // The arrow covers the 5 units to the target's centre at speed 9 in about 0.56 seconds, well
    // inside the 2 seconds allowed below.
    arrow.SetArrow(Vector3(10, 1, 0), 9);
    // The stage being over does not stop an arrow in flight.
    Manager().IsPlaying = false;
    ASSERT_TRUE(StepUntil([&] { return !arrow.isActive; }, 2));
    EXPECT_EQ(arrow.transform().parent(), &target.transform());
    const Vector3 stuck = arrow.transform().position();
    // Thirty frames of 0.1 move the target 3 units along x in half a second; the arrow must shift
    // by the same amount and keep its z.
    for (int i = 0; i < 30; ++i) {
        target.transform().SetPosition(target.transform().position() + Vector3(0.1f, 0, 0));
        Step(1);
    }
    EXPECT_NEAR(arrow.transform().position().x - stuck.x, 3, 1e-3f);
    EXPECT_NEAR(arrow.transform().position().z, stuck.z, 1e-3f);
    Ref<Arrow> ref(arrow);
    // The lifetime of 10 seconds runs from the strike. Half a second went on the ride, so this
    // wait ends at 9.9 seconds with the arrow alive, and the next one at 10.2 with it gone.
    StepSeconds(10 - 0.5 - 0.1);
    EXPECT_TRUE(ref);
    StepSeconds(0.3);
    EXPECT_FALSE(ref);
}

TEST_F(EnemyTest, AnEnemyTurnsTowardsThePlayerOnTheGroundPlaneLittleByLittle) {
    MeetGroup({{}, {}, {}});
    Enemy& side = *EnemiesOf(*Obstacles()[0])[0];
    // Height is dropped from the direction below, so an enemy turns about the vertical only and
    // its forward vector stays level.
    const Vector3 toPlayer = P().transform().position() - side.transform().position();
    const float before = Vector3::Angle(side.transform().forward(), Vector3(toPlayer.x, 0, toPlayer.z));
    Step(1);
    const float after = Vector3::Angle(side.transform().forward(), Vector3(toPlayer.x, 0, toPlayer.z));
    EXPECT_LT(after, before);
    // Still more than half a degree off after one frame: the turn is gradual, not a snap.
    EXPECT_GT(after, 0.5f);
    StepSeconds(1);
    EXPECT_NEAR(Vector3::Angle(side.transform().forward(), Vector3(toPlayer.x, 0, toPlayer.z)), 0, 0.5f);
    EXPECT_NEAR(side.transform().forward().y, 0, 1e-4f);
}

TEST_F(EnemyTest, WithTheNavigationMeshOnMeleeEnemiesWalkByTheirAgentAndArchersStillTurn) {
    test::RunnerTestStage::Options options;
    options.groupEnemies = {{EnemyType::Fist}, {EnemyType::Archer}};
    // The stage is made directly so that useNavMesh is already on before the first step.
    stage = std::make_unique<test::RunnerTestStage>(options);
    Manager().useNavMesh = true;
    std::vector<NavMeshAgent*> agents;
    Step(2);
    for (Enemy* enemy : EnemiesOf(*Obstacles()[0])) {
        NavMeshAgent& agent = enemy->gameObject().AddComponent<NavMeshAgent>();
        // Switched off first, so that an enabled agent after Start shows that Start turned it on.
        // It does so for the melee enemy and leaves the archer's off.
        agent.SetEnabled(false);
        enemy->agent = &agent;
        agents.push_back(&agent);
        // Set up again as on its first frame, now that it has an agent.
        enemy->Start();
    }
    EXPECT_TRUE(agents[0]->enabled());
    EXPECT_FALSE(agents[1]->enabled());
    ASSERT_TRUE(StepUntil([&] { return P().crntState == ActorState::Fight; }, 5));
    P().StopAllRoutines();
    P().isAttacking = false;
    P().isActive = false;
    const std::vector<Enemy*> enemies = EnemiesOf(*Obstacles()[0]);
    const Quaternion walkerBefore = enemies[0]->transform().rotation();
    const Quaternion archerBefore = enemies[1]->transform().rotation();
    StepSeconds(0.2);
    // The agent steers the walker; the archer turns on the spot.
    EXPECT_LT(Quaternion::Angle(walkerBefore, enemies[0]->transform().rotation()), 1e-3f);
    EXPECT_GT(Quaternion::Angle(archerBefore, enemies[1]->transform().rotation()), 0.5f);
    // Damage to the group must also switch off the agent of the enemy it fells.
    Obstacles()[0]->TakeDamage(WeaponType::Fist);
    EXPECT_FALSE(agents[0]->enabled());
}

TEST_F(EnemyTest, AnEnemyKilledDuringItsSwingNeverLandsIt) {
    MeetGroup({{}});
    Enemy& enemy = *EnemiesOf(*Obstacles()[0])[0];
    enemy.attackTimer = enemy.attackSpd;
    Step(1);
    ASSERT_TRUE(enemy.isAttacking);
    // The kill comes after the swing has begun but before its hit moment. One second is long
    // enough for the blow to have landed otherwise.
    Obstacles()[0]->TakeDamage(WeaponType::Sword);
    StepSeconds(1);
    EXPECT_EQ(P().crntHP, 100);
}

} // namespace
} // namespace pelto

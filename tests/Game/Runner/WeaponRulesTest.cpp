/*
 * Checks what a blow of each weapon does to a group of enemies and to a wall, and what becomes of
 * an enemy that is felled, guards or is flattened. SetUp lays out one group and one wall, and the
 * tests call TakeDamage, Guard or Flat on them directly, so the player need not walk up and swing.
 * Outcomes are read from the enemies, from the obstacle's collider, which is switched off once the
 * obstacle gives way, and from the sounds, effects and log lines produced.
 */
#include "Engine/Animation/Animator.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/SkinnedMeshRenderer.h"
#include "Game/Runner/ObstacleWall.h"
#include "Game/Runner/RunnerFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class WeaponRulesTest : public test::RunnerFixture {
protected:
    // A group of three, a wall holding one enemy, and the goal; all started.
    void SetUp() override {
        RunnerFixture::SetUp();
        test::RunnerTestStage::Options options;
        options.stages = {Stage{"Two", {ObstacleType::Group, ObstacleType::Wall}}};
        Build(options);
        Step(1);
        group = Obstacles()[0];
        wall = dynamic_cast<ObstacleWall*>(Obstacles()[1]);
    }

    // Both pointers refer to objects of the current stage and own nothing; they are stale once
    // `stage` is reset, until SetUp fills them again.
    Obstacle* group = nullptr;
    ObstacleWall* wall = nullptr;
};

// One blow and its expected outcome. `aliveAfter` is out of three for the group and out of one for
// the wall, `removed` means the obstacle's collider is off, and `deflected` stands for the block
// sound, the no-effect hit and the player's Deflect flag together.
struct Rule {
    WeaponType weapon;
    bool wall;
    int aliveAfter;
    bool removed;
    bool deflected;
    bool squashed;
};

TEST_F(WeaponRulesTest, EachWeaponDoesWhatItsRuleSaysToAGroupAndToAWall) {
    // On a group the fist fells one enemy, the sword fells them all, and the hammer only flattens
    // them. On the wall the hammer alone breaks through, taking the enemy inside with it, while
    // fist and sword bounce off. Spear and bowgun change nothing here on either target.
    const Rule rules[] = {
        {WeaponType::Fist, false, 2, false, false, false},
        {WeaponType::Sword, false, 0, true, false, false},
        {WeaponType::Hammer, false, 3, false, false, true},
        {WeaponType::Spear, false, 3, false, false, false},
        {WeaponType::Bowgun, false, 3, false, false, false},
        {WeaponType::Fist, true, 1, false, true, false},
        {WeaponType::Sword, true, 1, false, true, false},
        {WeaponType::Hammer, true, 0, true, false, false},
        {WeaponType::Spear, true, 1, false, false, false},
        {WeaponType::Bowgun, true, 1, false, false, false},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(testing::Message()
                     << "weapon " << static_cast<int>(rule.weapon) << (rule.wall ? " on the wall" : ""));
        // Casualties, sound counts and effect counts would carry over from row to row, so the
        // whole fixture is rebuilt for each. The stage goes first, while the fixture it was built
        // in is still up, and SetUp then renews `group` and `wall`.
        stage.reset();
        TearDown();
        SetUp();
        Obstacle& target = rule.wall ? static_cast<Obstacle&>(*wall) : *group;
        // Taken before the blow, so that the fallen are still in the list when the living are
        // counted.
        const std::vector<Enemy*> enemies = EnemiesOf(target);
        target.TakeDamage(rule.weapon);
        EXPECT_EQ(Alive(enemies), rule.aliveAfter);
        EXPECT_EQ(target.IsAlive(), rule.aliveAfter > 0);
        EXPECT_EQ(!target._collider->enabled(), rule.removed);
        EXPECT_EQ(Played("se_block"), rule.deflected ? 1 : 0);
        EXPECT_EQ(Made("Pt_Hit_NotEffect"), rule.deflected ? 1 : 0);
        EXPECT_EQ(P().animator->GetBool("Deflect"), rule.deflected);
        // Hits on a group show where they landed; the wall's hammer blow does not.
        EXPECT_EQ(Made("Pt_Hit_enemy"), rule.wall ? 0 : static_cast<int>(enemies.size()) - rule.aliveAfter);
        // No step has run since the blow, so the squash has to set the scale at once, and on every
        // enemy of the group.
        for (Enemy* enemy : enemies) {
            EXPECT_NEAR(enemy->transform().localScale().y, rule.squashed ? 0.1f : 1.0f, 1e-5f);
        }
        // The pieces are kinematic, held in place, while the wall stands; breaking it hands them
        // over to physics.
        if (rule.wall) {
            for (const Ref<Rigidbody>& piece : wall->walls) {
                EXPECT_EQ(piece->isKinematic(), !rule.removed);
            }
        }
    }
}

// The first enemy is felled beforehand, so two fist blows must reach the second and third in turn.
// The group gives way with the last of them.
TEST_F(WeaponRulesTest, TheFistSkipsTheFallenAndFellsTheNextEnemyStandingInHierarchyOrder) {
    const std::vector<Enemy*> enemies = EnemiesOf(*group);
    ASSERT_EQ(enemies.size(), 3u);
    // Striking the enemy itself bypasses the group's weapon rules; one point of damage is enough
    // to fell it.
    enemies[0]->TakeDamage(1);
    group->TakeDamage(WeaponType::Fist);
    EXPECT_FALSE(enemies[1]->isAlive);
    EXPECT_TRUE(enemies[2]->isAlive);
    group->TakeDamage(WeaponType::Fist);
    EXPECT_FALSE(enemies[2]->isAlive);
    EXPECT_FALSE(group->_collider->enabled());
}

TEST_F(WeaponRulesTest, AFallenEnemyGoesLimpTakesTheDeadLookAndDropsItsWeaponAwayFromThePlayer) {
    Enemy& enemy = *EnemiesOf(*group)[0];
    SceneObject& weapon = *enemy.weapons[0];
    ASSERT_FALSE(enemy.isRagdoll());
    // Made limp-free: the weapon is still in the hand, its body riding along.
    EXPECT_NE(weapon.transform().parent(), stage->fx->particleContainer.Get());
    // The fist takes the first enemy standing, which is the one examined here.
    group->TakeDamage(WeaponType::Fist);
    EXPECT_FALSE(enemy.isAlive);
    EXPECT_TRUE(enemy.isRagdoll());
    // Control passes from animation to physics: the animator and the single actor collider go off,
    // while the body parts' own rigidbodies and colliders take over. An animator left on would
    // keep posing the limbs against the simulation.
    EXPECT_FALSE(enemy.actorCollider->enabled());
    EXPECT_FALSE(enemy.animator->enabled());
    EXPECT_EQ(enemy._skinnedMeshRenderer->sharedMaterial(), stage->deadMaterial);
    for (const Ref<Rigidbody>& body : enemy._rigidbodies) {
        EXPECT_FALSE(body->isKinematic());
    }
    for (const Ref<Collider>& part : enemy._colliders) {
        EXPECT_TRUE(part->enabled());
    }
    // Moved out of the hand's hierarchy, the weapon no longer follows the arm and can fall on its
    // own.
    EXPECT_EQ(weapon.transform().parent(), stage->fx->particleContainer.Get());
    EXPECT_FALSE(weapon.GetComponent<Rigidbody>()->isKinematic());
    StepSeconds(0.2);
    // Thrown away from the player, who stands on the near side.
    const Vector3 v = enemy._rigidbodies[0]->velocity();
    EXPECT_GT(v.z, 0.1f);
}

// The spear leaves a manned group untouched in the rule table, yet any obstacle found empty is
// removed by it. An empty wall struck by the fist does both: it plays the block and still breaks,
// where a manned one would only deflect.
TEST_F(WeaponRulesTest, AnObstacleWithNobodyInItGivesWayToTheFirstBlowAndAnEmptyWallDeflectsThenBreaks) {
    for (Enemy* enemy : EnemiesOf(*group)) {
        // Destroyed at once and not at the end of the frame, because the blow follows without a
        // step and must find nobody there.
        DestroyImmediate(enemy->gameObject());
    }
    group->TakeDamage(WeaponType::Spear);
    EXPECT_FALSE(group->_collider->enabled());

    for (Enemy* enemy : EnemiesOf(*wall)) {
        DestroyImmediate(enemy->gameObject());
    }
    wall->TakeDamage(WeaponType::Fist);
    EXPECT_EQ(Played("se_block"), 1);
    EXPECT_FALSE(wall->_collider->enabled());
    EXPECT_FALSE(wall->walls[0]->isKinematic());
    EXPECT_TRUE(log.Contains("[ObstacleWall] Remove"));
}

// The first log text says that the enemy blocked, the second that it is already dead.
TEST_F(WeaponRulesTest, GuardMakesTheStandingEnemiesBlockAndOnlyLogsForTheFallen) {
    const std::vector<Enemy*> enemies = EnemiesOf(*group);
    enemies[0]->TakeDamage(1);
    group->Guard();
    EXPECT_TRUE(enemies[1]->animator->GetBool("Block"));
    EXPECT_TRUE(log.Contains("敵がブロックしました"));
    enemies[0]->Guard();
    EXPECT_TRUE(log.Contains("すでに死亡しています"));
}

TEST_F(WeaponRulesTest, AHammerSquashSpringsBackAndASecondOneRestartsIt) {
    // The player stays out of the fight.
    P().isActive = false;
    Enemy& enemy = *EnemiesOf(*group)[0];
    enemy.Flat();
    EXPECT_NEAR(enemy.transform().localScale().y, 0.1f, 1e-6f);
    StepSeconds(0.45);
    EXPECT_NEAR(enemy.transform().localScale().y, 0.1f, 1e-6f);
    StepSeconds(0.6);
    EXPECT_GT(enemy.transform().localScale().y, 0.3f);
    enemy.Flat();
    EXPECT_NEAR(enemy.transform().localScale().y, 0.1f, 1e-6f);
    // Had the first spring-back kept running, it would have raised the scale again by now; staying
    // at 0.1 shows that the second squash replaced it.
    StepSeconds(0.45);
    EXPECT_NEAR(enemy.transform().localScale().y, 0.1f, 1e-6f);
    StepSeconds(1.2);
    // An exact comparison: the spring must finish on full scale, not merely close to it.
    EXPECT_EQ(enemy.transform().localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(enemy.isAlive);
}

} // namespace
} // namespace pelto

/*
 * Checks what a hit does to the player, from the hit points up to the failed stage. The first test
 * calls the player's TakeDamage directly; the others go through the manager, where DamageToPlayer
 * also updates the bar, plays the sound and, at zero hit points, stops play. The failure result
 * and its panel follow about a second later, so those tests step time on both sides of that delay.
 */
#include "Engine/Animation/Animator.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Slider.h"
#include "Game/Runner/HpBar.h"
#include "Game/Runner/ResultPnl.h"
#include "Game/Runner/RunnerFixture.h"
#include "Game/Stage/StageProgression.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class PlayerDamageTest : public test::RunnerFixture {};

TEST_F(PlayerDamageTest, DamageNeverLeavesHitPointsBelowZeroAndKillsAtZero) {
    struct Case {
        int hp;
        int damage;
        int left;
        bool alive;
    };
    Build();
    // A hit of 2 on 1 hit point would give -1 and is held at 0; 3 leaves 1 and the player lives.
    for (const Case c :
         {Case{2, 2, 0, false}, Case{1, 2, 0, false}, Case{3, 2, 1, true}, Case{100, 2, 98, true}}) {
        SCOPED_TRACE(c.hp);
        // One stage serves all cases, so a death in an earlier case has to be undone here.
        P().isAlive = true;
        P().crntHP = c.hp;
        P().TakeDamage(c.damage);
        EXPECT_EQ(P().crntHP, c.left);
        EXPECT_EQ(P().isAlive, c.alive);
        EXPECT_EQ(P().animator->GetBool("Down"), !c.alive);
        EXPECT_EQ(P().bodyMaterial->GetColor("_EmissionColor"), Color::Red());
        // No frame is stepped to consume the trigger. Left set by the cases that kill, it would
        // still read true in the case with 3 hit points.
        P().animator->ResetTrigger("Down");
    }
}

TEST_F(PlayerDamageTest, ADeadPlayerDropsACopyOfItsWeaponAndTheStageFailsASecondLater) {
    Build();
    Manager().OnWeaponBtnPressed(static_cast<int>(WeaponType::Sword), false);
    P().crntHP = 2;
    Manager().DamageToPlayer(2);
    EXPECT_FALSE(P().isAlive);
    EXPECT_FALSE(Manager().IsPlaying);
    EXPECT_FALSE(stage->buttonContainer->activeSelf());
    EXPECT_EQ(stage->hpBar->slider->value(), 0);
    EXPECT_FALSE(P().weapons[1]->activeSelf());
    ASSERT_EQ(Made("Sword(Clone)"), 1);
    SceneObject* dropped = nullptr;
    for (Transform* child : stage->fx->particleContainer->children()) {
        // The weapon in hand is already an instance, so its copy carries the suffix twice.
        if (child->gameObject().name == "Sword(Clone)(Clone)") {
            dropped = &child->gameObject();
        }
    }
    ASSERT_NE(dropped, nullptr);
    // Not kinematic, so physics moves the dropped weapon.
    EXPECT_FALSE(dropped->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(dropped->GetComponent<Renderer>()->sharedMaterial(), stage->deadMaterial);
    EXPECT_TRUE(log.Contains("index:1"));

    const float z = P().transform().position().z;
    // No result at 0.9 seconds, failure by 1.1: the two waits bracket the one second delay.
    StepSeconds(0.9);
    EXPECT_FALSE(Manager().result.has_value());
    StepSeconds(0.2);
    ASSERT_EQ(Manager().result, Result::Failure);
    EXPECT_TRUE(stage->resultPnl->gameObject().activeSelf());
    EXPECT_TRUE(stage->captions[3]->activeSelf());
    EXPECT_NEAR(P().transform().position().z, z, 1e-6f);
    // Nothing is saved: the stage and the coins stay.
    EXPECT_FALSE(stage->progression->LastSave().has_value());
    EXPECT_EQ(stage->progression->Record().stage, 1);
    EXPECT_EQ(stage->progression->Record().coin, 0);
}

TEST_F(PlayerDamageTest, AHitAfterDeathChangesNoHitPointsButShowsTheFailureAgain) {
    Build();
    P().crntHP = 1;
    Manager().DamageToPlayer(2);
    StepSeconds(1.1);
    ASSERT_EQ(Manager().result, Result::Failure);
    // Hidden by hand so that a second showing can be seen. It stays hidden right after the hit,
    // because the new failure waits out the same delay.
    stage->resultPnl->gameObject().SetActive(false);
    Manager().DamageToPlayer(2);
    EXPECT_EQ(P().crntHP, 0);
    EXPECT_EQ(Played("se_enemy_attack"), 2);
    EXPECT_FALSE(stage->resultPnl->gameObject().activeSelf());
    StepSeconds(1.1);
    EXPECT_TRUE(stage->resultPnl->gameObject().activeSelf());
}

TEST_F(PlayerDamageTest, EnemiesStopOnceTheStageIsLost) {
    Build();
    ASSERT_TRUE(StepUntil([&] { return P().crntState == ActorState::Fight; }, 5));
    P().StopAllRoutines();
    P().isAttacking = false;
    Manager().OnFailure();
    for (Enemy* enemy : EnemiesOf(*Obstacles()[0])) {
        // Every timer is at its limit, so any enemy still running would swing on the next frame
        // and hurt the player within the 2 seconds.
        enemy->attackTimer = enemy->attackSpd;
    }
    StepSeconds(2);
    EXPECT_EQ(P().crntHP, 100);
    EXPECT_EQ(Manager().result, Result::Failure);
}

TEST_F(PlayerDamageTest, TheBarShowsEveryHitAndFadesOutOnlyWhileThePlayerIsHealthy) {
    Build();
    P().crntHP = 100;
    Manager().DamageToPlayer(2);
    EXPECT_EQ(stage->hpBar->slider->value(), 98);
    EXPECT_EQ(stage->hpBar->slider->maxValue(), 100);
    EXPECT_EQ(stage->hpBar->_cg->alpha, 1);
    StepSeconds(1.6);
    EXPECT_EQ(stage->hpBar->_cg->alpha, 0);
    // This hit leaves 50, which no longer counts as healthy. The bar, faded out by now, must come
    // back and still be opaque after 2 seconds, longer than the 1.6 in which it vanished at 98.
    P().crntHP = 52;
    Manager().DamageToPlayer(2);
    StepSeconds(2);
    EXPECT_EQ(stage->hpBar->_cg->alpha, 1);
}

} // namespace
} // namespace pelto

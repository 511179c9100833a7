/*
 * Measures the player's attack timing and weapon rules by running a small runner stage frame by
 * frame and reading its state from outside. The helper Fight builds a stage with one obstacle,
 * picks a weapon and steps until the player is in the Fight state. The tests then use SecondsUntil
 * to time the next event: an enemy falling, a swing starting or the player running again.
 * Tolerances are given in frames, because the state is looked at after whole steps. The last tests
 * need no fight and drive the hit, the camera shake and the weapon change directly.
 */
#include "Engine/Animation/Animator.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Game/Runner/RunnerFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

// SecondsUntil turns steps into seconds with this, and the tolerances are multiples of it: 2.5 *
// Frame is about 0.042 s.
constexpr double Frame = 1.0 / 60;

class PlayerFightTest : public test::RunnerFixture {
protected:
    // One obstacle of `enemies` fist fighters; the player holds `weapon` from the start.
    void Fight(WeaponType weapon, int enemies = 3, ObstacleType kind = ObstacleType::Group) {
        test::RunnerTestStage::Options options;
        options.stages = {Stage{"One", {kind}}};
        options.groupEnemies.assign(static_cast<size_t>(enemies), test::EnemySpec{});
        Build(options);
        Manager().OnWeaponBtnPressed(static_cast<int>(weapon), false);
        // A failed ASSERT leaves just this helper, not the test that called it, so the test would
        // go on with a player who is not fighting.
        ASSERT_TRUE(StepUntil([&] { return P().crntState == ActorState::Fight; }, 5));
        // Nobody hits back: the player's own timing is what is measured.
        for (Enemy* enemy : EnemiesOf(*Obstacles()[0])) {
            enemy->isActive = false;
        }
    }

    // Seconds until `done` holds.
    double SecondsUntil(const std::function<bool()>& done, double limit) {
        // The condition is tested before the first step, so one that already holds gives 0. A
        // timeout is not reported: with a limit of 2 the loop ends after 120 frames and returns
        // 2.0, and the caller's next check has to notice.
        int frames = 0;
        while (!done() && frames < limit * 60) {
            Step(1);
            ++frames;
        }
        return frames * Frame;
    }
};

TEST_F(PlayerFightTest, EnteringAFightSwingsAtOnceWhateverTheInterval) {
    test::RunnerTestStage::Options options;
    // Five seconds for every weapon, so a first swing that waited for its interval could not be
    // under way in the frame the fight begins.
    options.attackSpd = {5, 5, 5, 5, 5};
    Build(options);
    ASSERT_TRUE(StepUntil([&] { return P().crntState == ActorState::Fight; }, 5));
    EXPECT_TRUE(P().isAttacking);
    EXPECT_FALSE(P().animator->GetBool("RunFlag"));
}

TEST_F(PlayerFightTest, TheFistFellsOneEnemyPerBlowAtItsIntervalThenWalksOnAtOnce) {
    Fight(WeaponType::Fist);
    Obstacle& group = *Obstacles()[0];
    const std::vector<Enemy*> enemies = EnemiesOf(group);
    // The blow lands at the clip's hit moment, a frame after the swing began at the latest.
    const double first = SecondsUntil([&] { return Alive(enemies) == 2; }, 2);
    EXPECT_NEAR(first, test::AttackHitSeconds, 2.5 * Frame);
    EXPECT_EQ(P().crntState, ActorState::Fight);
    // The next swing comes one interval after the blow, and lands a hit moment later.
    const double second = SecondsUntil([&] { return Alive(enemies) == 1; }, 2);
    // Each SecondsUntil call counts from zero, so this time runs from the first enemy's fall: the
    // fist's interval of 0.5 plus the hit moment.
    EXPECT_NEAR(second, 0.5 + test::AttackHitSeconds, 3.5 * Frame);
    // No step runs between the last fall and the checks below, so the walk on must begin in the
    // very frame of the killing blow.
    SecondsUntil([&] { return Alive(enemies) == 0; }, 2);
    EXPECT_EQ(P().crntState, ActorState::Run);
    EXPECT_FALSE(P().isAttacking);
    EXPECT_FALSE(group._collider->enabled());
}

TEST_F(PlayerFightTest, OnlyTheFistWalksOnAtOnceAfterTheKillingBlowTheOthersPauseASecond) {
    struct Case {
        WeaponType weapon;
        // Seconds from the last enemy's fall until the player is in the Run state.
        double pause;
    };
    for (const Case c : {Case{WeaponType::Fist, 0}, Case{WeaponType::Sword, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.weapon));
        // gtest runs SetUp and TearDown once per test, so the loop calls them itself to give each
        // weapon a fresh fixture. The stage is released first, while what the fixture set up still
        // stands.
        stage.reset();
        TearDown();
        SetUp();
        Fight(c.weapon, 1, ObstacleType::Single);
        const std::vector<Enemy*> enemies = EnemiesOf(*Obstacles()[0]);
        SecondsUntil([&] { return Alive(enemies) == 0; }, 3);
        const double pause = SecondsUntil([&] { return P().crntState == ActorState::Run; }, 3);
        EXPECT_NEAR(pause, c.pause, 1.5 * Frame);
    }
}

TEST_F(PlayerFightTest, SwitchingWeaponsDuringASwingAtALivingObstacleCancelsItWithoutDamage) {
    Fight(WeaponType::Fist);
    const std::vector<Enemy*> enemies = EnemiesOf(*Obstacles()[0]);
    ASSERT_TRUE(P().isAttacking);
    // Two frames in, the swing has begun but its blow has not landed yet, which is the moment a
    // cancel has to work.
    Step(2);
    Manager().OnWeaponBtnPressed(static_cast<int>(WeaponType::Hammer), true);
    EXPECT_FALSE(P().isAttacking);
    // A routine left over from the old swing could still deliver its blow after the switch.
    EXPECT_EQ(P().RunningRoutineCount(), 0);
    // The cancelled swing's hit moment passes without a blow.
    StepSeconds(0.5);
    // The half second is also shorter than the wait of 1.0 from fist to hammer, so the new weapon
    // has not struck either.
    EXPECT_EQ(Alive(enemies), 3);
    for (Enemy* enemy : enemies) {
        EXPECT_NEAR(enemy->transform().localScale().y, 1, 1e-5f);
    }
}

TEST_F(PlayerFightTest, AfterASwitchAQuickerOrEqualWeaponSwingsAtOnceAndASlowerOneAfterTheDifference) {
    struct Case {
        WeaponType from;
        WeaponType to;
        // Seconds from the switch to the new swing: the new interval less the old one, but at
        // least 0. Fist to hammer gives 1.5 - 0.5 = 1.0, hammer to bowgun gives 1 - 1.5 and so 0.
        double wait;
    };
    // Intervals: fist 0.5, sword 1, hammer 1.5, spear 1, bowgun 1.
    const Case cases[] = {
        {WeaponType::Sword, WeaponType::Fist, 0},    {WeaponType::Sword, WeaponType::Spear, 0},
        {WeaponType::Fist, WeaponType::Sword, 0.5},  {WeaponType::Fist, WeaponType::Hammer, 1.0},
        {WeaponType::Hammer, WeaponType::Bowgun, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.from) << " to " << static_cast<int>(c.to));
        stage.reset();
        TearDown();
        SetUp();
        Fight(c.from);
        ASSERT_TRUE(P().isAttacking);
        Step(2);
        Manager().OnWeaponBtnPressed(static_cast<int>(c.to), false);
        ASSERT_FALSE(P().isAttacking);
        const double wait = SecondsUntil([&] { return P().isAttacking; }, 3);
        // The line before the measurement found no swing, so even a wait of 0 shows up one step
        // later; hence the extra frame.
        EXPECT_NEAR(wait, c.wait + Frame, 1.5 * Frame);
        EXPECT_EQ(P().crntWeaponType, c.to);
    }
}

TEST_F(PlayerFightTest, ASwitchDuringThePauseAfterTheKillingBlowDoesNotStopTheWalkOn) {
    Fight(WeaponType::Sword);
    const std::vector<Enemy*> enemies = EnemiesOf(*Obstacles()[0]);
    SecondsUntil([&] { return Alive(enemies) == 0; }, 2);
    StepSeconds(0.3);
    Manager().OnWeaponBtnPressed(static_cast<int>(WeaponType::Fist), true);
    // With the obstacle already beaten, the switch leaves the attack running, unlike a switch
    // while an enemy still lives.
    EXPECT_TRUE(P().isAttacking);
    const double rest = SecondsUntil([&] { return P().crntState == ActorState::Run; }, 2);
    // Of the sword's pause of one second 0.3 has gone by, so 0.7 is left. The fist's pause of 0
    // does not take its place.
    EXPECT_NEAR(rest, 0.7, 2.5 * Frame);
    EXPECT_FALSE(P().isAttacking);
    EXPECT_EQ(P().walkSpd, 4);
}

TEST_F(PlayerFightTest, TheHammerOnlySquashesAGroupSoTheFightGoesOnUntilTheWeaponChanges) {
    Fight(WeaponType::Hammer);
    const std::vector<Enemy*> enemies = EnemiesOf(*Obstacles()[0]);
    StepSeconds(4);
    EXPECT_EQ(Alive(enemies), 3);
    EXPECT_EQ(P().crntState, ActorState::Fight);
    // Four seconds hold at least two blows at an interval of 1.5, which proves that the three
    // survivors were struck and not merely left alone.
    EXPECT_GE(Played("se_hammer_attack"), 2);
    Manager().OnWeaponBtnPressed(static_cast<int>(WeaponType::Sword), true);
    SecondsUntil([&] { return Alive(enemies) == 0; }, 3);
    EXPECT_EQ(Alive(enemies), 0);
}

TEST_F(PlayerFightTest, EachWeaponsHitSoundsAsItsRuleSaysAndTheEnemiesWeaponsStaySilent) {
    struct Case {
        WeaponType weapon;
        // Null means that the hit makes no sound at all.
        const char* sound;
        bool shake;
    };
    const Case cases[] = {{WeaponType::Fist, "se_punch_attack", false},
                          {WeaponType::Sword, "se_sword", false},
                          {WeaponType::Hammer, "se_hammer_attack", true},
                          {WeaponType::Spear, nullptr, false},
                          {WeaponType::Bowgun, nullptr, false}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.weapon));
        // One stage serves all five cases, so sounds, hit flag and camera noise are put back
        // before each hit; otherwise a case would see what the one before it left.
        stage->sound->StopSE();
        P().crntWeaponType = c.weapon;
        P().hitFlag = false;
        CameraNoise& noise = *P().vcam_main->noise();
        noise.amplitudeGain = 0;
        P().OnHit();
        EXPECT_TRUE(P().hitFlag);
        // Adding up every known sound also catches a second one played beside the expected one,
        // which the check by name would miss.
        int sounds = 0;
        for (const std::string& name : SoundNames()) {
            sounds += Played(name);
        }
        EXPECT_EQ(sounds, c.sound ? 1 : 0);
        if (c.sound) {
            EXPECT_EQ(Played(c.sound), 1);
        }
        EXPECT_EQ(noise.amplitudeGain, c.shake ? 2.0f : 0.0f);
    }
}

TEST_F(PlayerFightTest, TheCameraShakesHarderAndLongerWhileTheGoalCameraIsActive) {
    Build();
    CameraNoise& running = *P().vcam_main->noise();
    CameraNoise& goal = *P().vcam_goal->noise();
    P().ShakeCam();
    EXPECT_EQ(running.amplitudeGain, 2);
    // The two checks bracket the length of the shake: still going at 0.25 s, over by 0.55 s.
    StepSeconds(0.25);
    EXPECT_GT(running.amplitudeGain, 0);
    StepSeconds(0.3);
    EXPECT_EQ(running.amplitudeGain, 0);

    P().vcam_goal->gameObject().SetActive(true);
    P().ShakeCam();
    EXPECT_EQ(goal.amplitudeGain, 3);
    // At 0.6 s the running camera's shake would have ended, while this one must still be going; it
    // has to be over by 1.1 s.
    StepSeconds(0.6);
    EXPECT_GT(goal.amplitudeGain, 0);
    StepSeconds(0.5);
    EXPECT_EQ(goal.amplitudeGain, 0);
    EXPECT_EQ(running.amplitudeGain, 0);
}

TEST_F(PlayerFightTest, ChangingWeaponsShowsTheNewModelAndFlashesItOrTheBodyForTheFist) {
    Build();
    Step(1);
    Manager().OnWeaponBtnPressed(static_cast<int>(WeaponType::Hammer), true);
    for (int i = 0; i < 5; ++i) {
        // The weapon's enum value is also its index in the list of models, and the hammer is 2.
        EXPECT_EQ(P().weapons[static_cast<size_t>(i)]->activeSelf(), i == 2) << i;
    }
    EXPECT_EQ(P().animator->GetInteger("Weapon"), 2);
    EXPECT_EQ(P().walkSpd, 2);
    EXPECT_EQ(P().attackSpd, 1.5f);
    EXPECT_EQ(Made("Pt_weaponChange"), 1);
    EXPECT_EQ(Played("se_change_weapon"), 1);
    // Keeping the reference lets the start and the end of the flash be read from the same
    // material.
    auto& weaponMaterial = P().weapons[2]->GetComponent<Renderer>()->material();
    EXPECT_TRUE(weaponMaterial.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(weaponMaterial.GetColor("_EmissionColor"), Color::Cyan());
    StepSeconds(1.05);
    EXPECT_EQ(weaponMaterial.GetColor("_EmissionColor"), Color::Black());

    Manager().OnWeaponBtnPressed(static_cast<int>(WeaponType::Fist), true);
    // The fist flashes the body's material in place of a weapon model's; the checks below would
    // dereference a null one.
    ASSERT_TRUE(P().bodyMaterial);
    EXPECT_EQ(P().bodyMaterial->GetColor("_EmissionColor"), Color::Cyan());
    EXPECT_TRUE(P().bodyMaterial->IsKeywordEnabled("_EMISSION"));
}

} // namespace
} // namespace pelto

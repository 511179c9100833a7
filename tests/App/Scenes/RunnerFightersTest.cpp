/*
 * Checks the runner's fighters at two levels: the animation clips they are given, and a played
 * stage in which an archer shoots. The clip test builds one controller for a fighter and one for
 * an archer, then sets the events of each attack clip against the timing of that weapon. The stage
 * test steps until an arrow hangs on the player, then looks at what the strike left behind.
 */
#include "App/Scenes/RunnerFighters.h"
#include "App/Scenes/RunnerStageFixture.h"

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Animation/AnimatorControllerLayer.h"
#include "Engine/Animation/AnimatorState.h"
#include "Engine/Render/TrailRenderer.h"
#include "Game/Runner/Arrow.h"
#include "Game/Runner/Enemy.h"

#include <gtest/gtest.h>

#include <map>

namespace pelto {
namespace {

// The clip a controller's state plays, by the state's name.
std::map<std::string, const AnimationClip*> Clips(const AnimatorController& c) {
    // Holds plain pointers to the clips, so the caller must keep the controller alive for as long
    // as it uses the map. Only layer 0 is read.
    std::map<std::string, const AnimationClip*> out;
    for (const auto& state : c.layer(0).states()) {
        out[state->name()] = state->motion.get();
    }
    return out;
}

// Reduces a clip's events to time and name in the order the clip keeps them, so one comparison
// covers their number, times and names.
std::vector<std::pair<float, std::string>> Events(const AnimationClip& clip) {
    std::vector<std::pair<float, std::string>> out;
    for (const AnimationEvent& e : clip.events()) {
        out.emplace_back(e.time, e.functionName);
    }
    return out;
}

TEST(RunnerFightersTest, EachAttackReportsItsBlowAtItsStrikeAndTheArchersShotAtItsRelease) {
    struct Case {
        WeaponType weapon;
        const char* state;
    };
    const Case cases[] = {{WeaponType::Fist, "AttackFist"},
                          {WeaponType::Sword, "AttackSword"},
                          {WeaponType::Hammer, "AttackHammer"},
                          {WeaponType::Spear, "AttackSpear"},
                          {WeaponType::Bowgun, "AttackBowgun"}};
    const auto fighter = RunnerFighters::Controller(1.7f, false);
    const auto archer = RunnerFighters::Controller(1.6f, true);
    const auto fighterClips = Clips(*fighter);
    const auto archerClips = Clips(*archer);
    for (const Case& c : cases) {
        const RunnerFighters::AttackTiming t = RunnerFighters::Attack(c.weapon);
        EXPECT_GT(t.hit, 0) << c.state;
        EXPECT_LT(t.hit, t.length) << c.state << ": the blow lands inside the swing";
        ASSERT_TRUE(fighterClips.count(c.state)) << c.state;
        EXPECT_FLOAT_EQ(fighterClips.at(c.state)->length(), t.length) << c.state;
        using Fired = std::vector<std::pair<float, std::string>>;
        // Times are compared exactly here, unlike the length above, so the event must carry the
        // very value of t.hit. A second event in the clip would fail as well.
        EXPECT_EQ(Events(*fighterClips.at(c.state)), (Fired{{t.hit, "Hit"}})) << c.state;
        // An archer differs from a fighter only with the bowgun; for the other four weapons its
        // event stays a Hit.
        const std::string archerEvent = c.weapon == WeaponType::Bowgun ? "Shoot" : "Hit";
        EXPECT_EQ(Events(*archerClips.at(c.state)), (Fired{{t.hit, archerEvent}})) << c.state;
    }
    // The run cycle steps right, then left.
    const auto run = Events(*fighterClips.at("Run"));
    // Asserted because the lines below index both entries.
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0].second, "FootR");
    EXPECT_EQ(run[1].second, "FootL");
    EXPECT_LT(run[0].first, run[1].first);
    for (const char* state : {"Idle", "Kick", "Glad", "OpenChest", "Down", "Deflect", "Block"}) {
        ASSERT_TRUE(fighterClips.count(state)) << state;
        EXPECT_GT(fighterClips.at(state)->length(), 0) << state;
    }
}

class RunnerArrowsTest : public test::RunnerStageFixture {};

TEST_F(RunnerArrowsTest, AnArchersArrowFliesAtThePlayerStrikesItsBodyAndSticks) {
    // Stage 6 opens with a group-S: a warrior and two archers. A spear does nothing to them.
    Load({}, 6);
    TapTitle();
    StageManager& m = *Manager();
    m.OnWeaponBtnPressed(static_cast<int>(WeaponType::Spear), false);
    Arrow* stuck = nullptr;
    // Gives the archers at most 720 frames and stops at the first arrow that sticks.
    for (int i = 0; i < 60 * 12 && !stuck; ++i) {
        Step();
        for (Arrow* a : E().FindObjectsOfType<Arrow>()) {
            // An arrow counts as stuck when it is no longer active and hangs somewhere below the
            // player. Being inactive alone is not enough, as that would not show where it ended
            // up.
            if (!a->isActive && a->transform().parent() && a->transform().IsChildOf(m.player->transform())) {
                stuck = a;
            }
        }
    }
    ASSERT_NE(stuck, nullptr) << "no arrow struck the player";
    // The player starts from playerMaxHP, 100 by default, so a lower value shows that the strike
    // cost health. The exact damage is left open.
    EXPECT_LT(m.player->crntHP, 100);
    EXPECT_FALSE(stuck->_collider->enabled()) << "it strikes once";
    EXPECT_FALSE(stuck->_trail->enabled());
}

} // namespace
} // namespace pelto

/*
 * Lets RunnerBot play real stages and judges it from outside. BuildWithBot puts a stage on a
 * canvas and attaches the bot, StepOnce advances one frame and notes weapons, cleared obstacles
 * and hit points, and PlayToResult repeats that until the manager has a result. The tests compare
 * these notes with the bot's own list of taps, so a tap that did nothing shows up as a difference.
 * A test that plays several runs calls Fresh before each build, which drops the old stage and
 * engine and clears the notes. The cases go from counting blows and choosing weapons to covered
 * buttons, the title, the bonus taps, quitting and repeatability.
 */
#include "Game/Runner/RunnerBot.h"

#include "Engine/Core/Engine.h"
#include "Engine/Physics/Collider.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Game/Runner/RunnerFixture.h"
#include "Game/Runner/WeaponBtn.h"
#include "Game/Stage/StageProgression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::EnemySpec;
using test::RunnerTestStage;

// The order must follow WeaponType, as the value is used as an index without a check. The names
// must also match the targets in the bot's tap records, because the wrong-weapon test compares the
// two.
const char* WeaponName(WeaponType weapon) {
    static const char* const names[] = {"Fist", "Sword", "Hammer", "Spear", "Bowgun"};
    return names[static_cast<int>(weapon)];
}

// What one whole run looked like from outside.
struct RunRecord {
    std::vector<RunnerBot::TapRecord> taps;
    std::optional<Result> result;
    // Stays -1 when the run did not get as far as the goal.
    int hpAtGoal = -1;
    int framesToResult = 0;
    // Compares member by member, the list of taps included, so a field added here becomes part of
    // the same-seed check by itself.
    bool operator==(const RunRecord&) const = default;
};

class RunnerBotTest : public test::RunnerFixture {
protected:
    // The stage on a canvas with an event system, and the bot playing it.
    void BuildWithBot(RunnerTestStage::Options options = {}) {
        // The options come in by value, so this does not reach the caller's copy, which the detour
        // test uses for two builds.
        options.canvas = true;
        Build(std::move(options));
        SceneObject& botObject = SceneObject::Create("RunnerBot");
        bot = &botObject.AddComponent<RunnerBot>();
        bot->stageManager = stage->manager;
        bot->titlePanel = stage->titlePanel;
        // Off by default so that tests can go on stepping after the result; those about quitting
        // turn it back on.
        bot->quitWhenDone = false;
    }

    // One frame, noting the weapon that beat each obstacle, the weapon changes and the hit points at
    // the goal.
    void StepOnce() {
        // Everything below reads the state as it stands after the frame. A switch and the start of
        // a fight that fall into one frame are therefore seen together, with the new weapon in
        // hand.
        Step(1);
        ++framesPlayed;
        // Without a player the frame still counts, but there is nothing to note.
        Player* p = Manager().player.Get();
        if (!p) {
            return;
        }
        // The goal is itself an obstacle, so the player has arrived once the current obstacle is
        // the goal's object. The test for a negative value keeps the first reading; later changes
        // do not overwrite it.
        if (hpAtGoal < 0 && Manager().goal && p->crntObstacle.Get() &&
            &p->crntObstacle->gameObject() == Manager().goal.Get()) {
            hpAtGoal = p->crntHP;
        }
        // Compares with the state of the frame before, so a fight is noted once, on its first
        // frame. That is why lastState may be updated only after this.
        if (p->crntState == ActorState::Fight && lastState != ActorState::Fight) {
            atContact.push_back(p->crntWeaponType);
        }
        lastState = p->crntState;
        // This has to follow the goal check above. From the frame of arrival on, changes no longer
        // count, because the rainbow road puts the sword in hand without a tap and would upset the
        // comparison with WeaponTaps.
        if (!atGoalSeen() && p->crntWeaponType != lastWeapon) {
            ++weaponChanges;
            lastWeapon = p->crntWeaponType;
        }
        std::vector<Obstacle*> now = Obstacles();
        // The notes grow with the obstacle list and are matched to it by index, so this relies on
        // Obstacles() keeping its order from frame to frame.
        for (size_t k = 0; k < now.size(); ++k) {
            if (k >= clearedBy.size()) {
                clearedBy.emplace_back();
            }
            // A disabled collider marks a cleared obstacle. The first weapon noted stays, though
            // the collider is off on all later frames as well.
            if (!clearedBy[k] && now[k]->_collider && !now[k]->_collider->enabled()) {
                clearedBy[k] = p->crntWeaponType;
            }
        }
    }

    // Returns false when the time runs out first; the default is 60 * 60 = 3600 frames. A run that
    // already has its result takes no further step.
    bool PlayToResult(double seconds = 60) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames && !Manager().result; ++i) {
            StepOnce();
        }
        return Manager().result.has_value();
    }
    bool atGoalSeen() const { return hpAtGoal >= 0; }

    // A new engine on a new data folder, and nothing noted yet.
    void Fresh(uint32_t seed = 0) {
        // The order counts: the stage goes before the engine it was built on, the engine before
        // its data folder is replaced, and the two managers are reset before the new engine
        // starts, so that nothing remembered from the old folder carries over.
        stage.reset();
        engine.reset();
        folder = std::make_unique<test::TempDir>();
        PeltoStorageManager::Reset();
        GameDataManager::Reset();
        Boot(EngineOptions{.seed = seed, .dataFolder = folder->path(), .audio = "null"});
        // The notes return to their initial values. lastWeapon is the fist because a run starts
        // with it, and so the weapon held at the start does not count as a change.
        hpAtGoal = -1;
        framesPlayed = 0;
        weaponChanges = 0;
        lastWeapon = WeaponType::Fist;
        lastState = ActorState::Wait;
        atContact.clear();
        clearedBy.clear();
    }

    int WeaponTaps() const {
        int n = 0;
        for (const RunnerBot::TapRecord& t : bot->taps()) {
            // Anything that is neither the title nor the attack button counts as a weapon, so a
            // new kind of tap target would have to be excluded here too.
            n += t.target != "Title" && t.target != "Attack" ? 1 : 0;
        }
        return n;
    }
    int TapsOn(const std::string& target) const {
        int n = 0;
        for (const RunnerBot::TapRecord& t : bot->taps()) {
            n += t.target == target ? 1 : 0;
        }
        return n;
    }

    // Stays empty until Fresh is called; a test without it uses the engine the base fixture set
    // up.
    std::unique_ptr<test::TempDir> folder;
    // Belongs to its scene object, not to this class. After Fresh it points to a bot that is gone
    // until BuildWithBot sets it again.
    RunnerBot* bot = nullptr;
    int hpAtGoal = -1;
    int framesPlayed = 0;
    int weaponChanges = 0;
    WeaponType lastWeapon = WeaponType::Fist;
    ActorState lastState = ActorState::Wait;
    // The weapon in hand as each fight began.
    std::vector<WeaponType> atContact;
    // Per obstacle (goal and rainbow road included), the weapon in hand when its trigger went off.
    std::vector<std::optional<WeaponType>> clearedBy;
};

// An obstacle with its enemies, and the number of blows each weapon needs to clear it.
struct BlowsCase {
    const char* name;
    ObstacleType kind;
    std::vector<EnemySpec> enemies;
    // How many enemies, from the front of the list, are felled before the counting starts.
    int deadFirst;
    // By weapon, in WeaponType order: the blows that clear it, or 0 for never.
    std::array<int, WeaponTypeCount> blows;
};

// gtest finds this by argument lookup and uses it to describe the parameter in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const BlowsCase& c, std::ostream* os) {
    *os << c.name;
}

class RunnerBotBlowsTest : public RunnerBotTest, public ::testing::WithParamInterface<BlowsCase> {};

TEST_P(RunnerBotBlowsTest, TheBlowsItCountsAreTheBlowsTheObstacleTakes) {
    const BlowsCase& c = GetParam();
    for (int w = 0; w < WeaponTypeCount; ++w) {
        // The blows below change the obstacle, so each weapon needs an untouched one.
        Fresh();
        RunnerTestStage::Options options;
        options.stages = {Stage{"One", {c.kind}}};
        (c.kind == ObstacleType::Wall ? options.wallEnemies : options.groupEnemies) = c.enemies;
        Build(options);
        Step(1);
        Obstacle& obstacle = *Obstacles()[0];
        for (int k = 0; k < c.deadFirst; ++k) {
            // Done before the count, since the bot has to reckon with the living alone: with one
            // of three down the fist needs 2 blows, not 3.
            obstacle.enemies[static_cast<size_t>(k)]->TakeDamage(1);
        }
        const auto weapon = static_cast<WeaponType>(w);
        const std::optional<int> counted = RunnerBot::BlowsToClear(obstacle, weapon);
        // No value means that the weapon does not clear the obstacle at all, which the table
        // writes as 0.
        EXPECT_EQ(counted.value_or(0), c.blows[static_cast<size_t>(w)]) << WeaponName(weapon);
        // The game's own rules, blow by blow.
        int taken = 0;
        // The largest count in the table is 3, so an obstacle still standing after six blows is
        // taken as one this weapon does not clear.
        while (obstacle._collider->enabled() && taken < 6) {
            obstacle.TakeDamage(weapon);
            ++taken;
        }
        EXPECT_EQ(obstacle._collider->enabled() ? 0 : taken, c.blows[static_cast<size_t>(w)])
            << WeaponName(weapon);
    }
}

// The columns are fist, sword, hammer, spear and bowgun. {3, 1, 0, 0, 0} says that three enemies
// take three fist blows or one sword blow, and that the other weapons do not clear them. An empty
// obstacle falls to the first blow of any weapon. The names end up in the test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    WeaponRules, RunnerBotBlowsTest,
    ::testing::Values(BlowsCase{"GroupOfThree", ObstacleType::Group, {{}, {}, {}}, 0, {3, 1, 0, 0, 0}},
                      BlowsCase{"GroupOfThreeOneDown", ObstacleType::Group, {{}, {}, {}}, 1, {2, 1, 0, 0, 0}},
                      BlowsCase{"EmptyGroup", ObstacleType::Group, {}, 0, {1, 1, 1, 1, 1}},
                      BlowsCase{
                          "WallWithTwo", ObstacleType::Wall, {{}, {EnemyType::Archer}}, 0, {0, 0, 1, 0, 0}},
                      BlowsCase{"EmptyWall", ObstacleType::Wall, {}, 0, {1, 1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<BlowsCase>& info) { return std::string(info.param.name); });

struct KindCase {
    const char* name;
    ObstacleType kind;
    std::vector<EnemySpec> enemies;
    // Expected twice over: in hand when the fight begins, and in hand when the obstacle is
    // cleared.
    WeaponType expected;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class RunnerBotKindTest : public RunnerBotTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(RunnerBotKindTest, ClearsTheObstacleWithTheWeaponThatBeatsItAndLosesNoHitPoint) {
    const KindCase& c = GetParam();
    RunnerTestStage::Options options;
    options.stages = {Stage{"One", {c.kind}}};
    if (c.kind == ObstacleType::Wall) {
        options.wallEnemies = c.enemies;
    } else {
        options.groupEnemies = c.enemies;
    }
    BuildWithBot(options);
    ASSERT_TRUE(PlayToResult());
    // Both guards are needed because the checks below read the first element and then the value
    // inside it.
    ASSERT_FALSE(clearedBy.empty());
    ASSERT_TRUE(clearedBy[0].has_value()) << "the obstacle was never cleared";
    EXPECT_EQ(*clearedBy[0], c.expected);
    EXPECT_THAT(atContact, ::testing::ElementsAre(c.expected)) << "the weapon was in hand before the fight";
    // Full hit points at the goal mean that the obstacle fell before any enemy landed a blow.
    EXPECT_EQ(hpAtGoal, 100);
    EXPECT_EQ(Manager().result, Result::Perfect);
    if (!c.enemies.empty()) {
        EXPECT_EQ(Played("se_block"), 0) << "no blow glances off";
    }
    // A tap that missed its button, or that named the weapon already in hand, would raise the taps
    // without raising the changes.
    EXPECT_EQ(weaponChanges, WeaponTaps()) << "every weapon tap changed the weapon";
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, RunnerBotKindTest,
    ::testing::Values(
        // One enemy: the fist fells it and walks on at once, the sword would pause a second.
        KindCase{"SingleFighter", ObstacleType::Single, {{}}, WeaponType::Fist},
        // Three: the fist would need three blows; the sword fells them all in one.
        // Two: two quick fist blows are over before the sword's pause would be.
        KindCase{"GroupOfTwo", ObstacleType::Group, {{}, {}}, WeaponType::Fist},
        KindCase{"GroupOfThree", ObstacleType::Group, {{}, {}, {}}, WeaponType::Sword},
        KindCase{"GroupOfArchersAndWarriors",
                 ObstacleType::GroupS,
                 {{EnemyType::Archer}, {EnemyType::Warrior}, {EnemyType::Archer}},
                 WeaponType::Sword},
        // Fist and sword glance off a wall with someone inside; only the hammer breaks it.
        KindCase{"WallWithAWarrior", ObstacleType::Wall, {{EnemyType::Warrior}}, WeaponType::Hammer},
        KindCase{"WallWithTwo", ObstacleType::Wall, {{}, {EnemyType::Archer}}, WeaponType::Hammer},
        // Nobody inside: the first blow of anything clears it, and the fist walks on at once.
        KindCase{"EmptyWall", ObstacleType::Wall, {}, WeaponType::Fist}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(RunnerBotTest, ClearsAMixedStagePerfectlyWithEveryTapChangingTheWeapon) {
    RunnerTestStage::Options options;
    options.stages = {Stage{"Mixed",
                            {ObstacleType::Single, ObstacleType::Wall, ObstacleType::Group,
                             ObstacleType::Wall, ObstacleType::GroupS, ObstacleType::Single}}};
    // Three enemies make the sword the right choice for the groups, where two would have left it
    // to the fist.
    options.groupEnemies = {{}, {EnemyType::Warrior}, {EnemyType::Archer}};
    options.wallEnemies = {{EnemyType::Warrior}};
    BuildWithBot(options);
    ASSERT_TRUE(PlayToResult());
    // At least six and not exactly, because the goal and the road's targets are in the list too.
    ASSERT_GE(clearedBy.size(), 6u);
    const std::vector<WeaponType> expected = {WeaponType::Fist,   WeaponType::Hammer, WeaponType::Sword,
                                              WeaponType::Hammer, WeaponType::Sword,  WeaponType::Fist};
    // Each of the six obstacles gives one fight, and the goal gives none, so this comparison is
    // exact.
    EXPECT_EQ(atContact, expected);
    for (size_t k = 0; k < expected.size(); ++k) {
        ASSERT_TRUE(clearedBy[k].has_value()) << "obstacle " << k;
        EXPECT_EQ(*clearedBy[k], expected[k]) << "obstacle " << k;
    }
    EXPECT_EQ(Played("se_block"), 0);
    EXPECT_EQ(hpAtGoal, 100);
    EXPECT_EQ(Manager().result, Result::Perfect);
    EXPECT_EQ(weaponChanges, WeaponTaps());
    // 100 hit points pay for ten targets, and each takes one tap.
    EXPECT_EQ(TapsOn("Attack"), 10);
    EXPECT_EQ(stage->progression->Stage(), 2) << "the stage advanced";
}

TEST_F(RunnerBotTest, AFasterWeaponWalksTheStretchAndTheRightOneIsBackInHandBeforeTheFight) {
    RunnerTestStage::Options options;
    options.stages = {Stage{"Long", {ObstacleType::Group, ObstacleType::Group}}};
    options.obstacleInterval = 12;
    // Only the bowgun walks quickly, and it beats nobody. Its interval is short: carried into the
    // fight, the sword would swing only after the difference.
    options.walkSpd = {2, 2, 2, 2, 6};
    // Changing from the bowgun's 0.2 to the sword's 1.5 after contact would cost a wait of 1.3 s,
    // so the bot has to make the change while still walking.
    options.attackSpd = {0.5f, 1.5f, 1.5f, 1, 0.2f};
    BuildWithBot(options);
    // Stops at the goal, as the road behind it has no part in this; the limit is 30 seconds of
    // play.
    for (int i = 0; i < 60 * 30 && !atGoalSeen(); ++i) {
        StepOnce();
    }
    ASSERT_TRUE(atGoalSeen());
    EXPECT_THAT(atContact, ::testing::ElementsAre(WeaponType::Sword, WeaponType::Sword));
    // One for each stretch that leads to a group, at least; a further one may come on the way to
    // the goal.
    EXPECT_GE(TapsOn("Bowgun"), 2) << "the stretches were walked with the bowgun";
    EXPECT_EQ(hpAtGoal, 100);
    EXPECT_EQ(weaponChanges, WeaponTaps());
}

TEST_F(RunnerBotTest, TheDetourThroughTheFasterWeaponReachesTheGoalSooner) {
    RunnerTestStage::Options options;
    options.stages = {Stage{"Long", {ObstacleType::Group, ObstacleType::Wall}}};
    options.obstacleInterval = 12;
    // Taken as units a second, a stretch of 11 units lasts 5.5 s at speed 2 and about 1.8 s at
    // speed 6. Three stretches could save about 11 s, and the last check asks for 8, which leaves
    // room for the walking done with other weapons.
    options.walkSpd = {2, 2, 2, 2, 6};
    auto framesToGoal = [&](float minGain) {
        // Replaces the bot together with the engine, so the taps of one run have to be checked
        // before the next call.
        Fresh();
        BuildWithBot(options);
        // The least time a detour must save before the bot takes it: 1000 rules out every detour
        // on this stage, 0.1 lets them through.
        bot->minGainSeconds = minGain;
        for (int i = 0; i < 60 * 60 && !atGoalSeen(); ++i) {
            StepOnce();
        }
        EXPECT_EQ(hpAtGoal, 100);
        return framesPlayed;
    };
    const int direct = framesToGoal(1000);
    EXPECT_EQ(TapsOn("Bowgun"), 0) << "no detour is worth a thousand seconds";
    const int detour = framesToGoal(0.1f);
    EXPECT_GE(TapsOn("Bowgun"), 2);
    // Three stretches of about eleven units at three times the speed.
    EXPECT_LT(detour, direct - 8 * 60);
}

TEST_F(RunnerBotTest, AWeaponThatBarelyWalksIsTakenOnlyOnceTheFightHasBegun) {
    RunnerTestStage::Options options;
    options.stages = {Stage{"One", {ObstacleType::Single}}};
    // The fist fells the lone fighter soonest, but it crawls: the sword walks there, and the switch
    // at the fight costs nothing since the fist's interval is the shorter.
    options.walkSpd = {0.1f, 3, 2, 1, 1};
    BuildWithBot(options);
    ASSERT_TRUE(PlayToResult());
    // The sword is still in hand at contact, yet the fist clears the obstacle, so the switch came
    // inside the fight.
    EXPECT_THAT(atContact, ::testing::ElementsAre(WeaponType::Sword));
    ASSERT_FALSE(clearedBy.empty());
    EXPECT_EQ(clearedBy[0], WeaponType::Fist);
    // The run starts with the fist, so its single tap is the return to it from the sword.
    EXPECT_EQ(TapsOn("Fist"), 1);
    EXPECT_EQ(hpAtGoal, 100);
    EXPECT_EQ(weaponChanges, WeaponTaps());
    EXPECT_EQ(Manager().result, Result::Perfect);
}

TEST_F(RunnerBotTest, TheFastestWalkerIsCarriedIntoTheFightWhenTheSwitchThereCostsNothing) {
    RunnerTestStage::Options options;
    options.stages = {Stage{"Long", {ObstacleType::Single, ObstacleType::Single}}};
    options.obstacleInterval = 12;
    // The bowgun walks three times as fast and swings no quicker than the fist, which then strikes
    // as soon as it is in hand.
    options.walkSpd = {2, 2, 2, 2, 6};
    // Going from the bowgun's 1 to the fist's 0.5 means no wait after the switch. That is what
    // makes it worth keeping the bowgun until contact, unlike in the case where its interval was
    // 0.2.
    options.attackSpd = {0.5f, 1, 1.5f, 1, 1};
    BuildWithBot(options);
    ASSERT_TRUE(PlayToResult());
    EXPECT_THAT(atContact, ::testing::ElementsAre(WeaponType::Bowgun, WeaponType::Bowgun));
    ASSERT_GE(clearedBy.size(), 2u);
    EXPECT_EQ(clearedBy[0], WeaponType::Fist);
    EXPECT_EQ(clearedBy[1], WeaponType::Fist);
    EXPECT_EQ(hpAtGoal, 100);
    EXPECT_EQ(weaponChanges, WeaponTaps());
}

TEST_F(RunnerBotTest, AButtonPartlyCoveredIsTappedWhereItShowsAndOneFullyCoveredNotAtAll) {
    // The first pass hides just the middle of the button, the second the whole of it.
    for (const bool full : {false, true}) {
        Fresh();
        BuildWithBot();
        // Something of the interface lies over the sword's button: its middle, or all of it.
        Button& swordButton = *stage->buttons[1]->_btn;
        const Rect under = swordButton.GetComponent<RectTransform>()->screenRect();
        SceneObject& coverObject = SceneObject::Create("Cover", &stage->canvas->transform());
        Image& cover = coverObject.AddComponent<Image>();
        // The small cover is a fifth of the button each way and centred on it: on a button of 100
        // by 50 it takes 20 by 10, starting 10 left of and 5 below the centre value. Most of the
        // button stays free, but a tap on its centre would hit the cover.
        cover.screenRect = full ? under
                                : Rect(under.Center() - Vector2(under.width * 0.1f, under.height * 0.1f),
                                       Vector2(under.width * 0.2f, under.height * 0.2f));
        // The listener refers to this local variable, so it must not run once the pass is over; no
        // frame is stepped after the checks below, and Fresh then drops the stage.
        int coverClicks = 0;
        coverObject.AddComponent<Button>().onClick.AddListener([&coverClicks] { ++coverClicks; });
        Step(1);
        // This checks the set-up itself: if the button were still the topmost hit at its centre,
        // the pass would prove nothing about covered buttons.
        const std::vector<RaycastResult> hits = stage->eventSystem->RaycastAll(under.Center());
        ASSERT_FALSE(hits.empty());
        ASSERT_EQ(hits.front().gameObject(), &coverObject) << "the cover lies on top";

        ASSERT_TRUE(PlayToResult());
        EXPECT_EQ(coverClicks, 0);
        EXPECT_EQ(hpAtGoal, 100) << "the group falls before it strikes, by the sword or else the fist";
        EXPECT_EQ(weaponChanges, WeaponTaps()) << "no tap went astray";
        if (full) {
            // With the sword out of reach the bot has to fall back on the fist, which clears the
            // group as well but takes more blows.
            EXPECT_EQ(TapsOn("Sword"), 0);
            EXPECT_EQ(clearedBy[0], WeaponType::Fist);
            EXPECT_TRUE(log.Contains("cannot be tapped"));
        } else {
            EXPECT_EQ(TapsOn("Sword"), 1);
            EXPECT_EQ(clearedBy[0], WeaponType::Sword);
        }
    }
}

// The weapon held when the fight begins, which cannot clear the obstacle, and the one the bot
// should change to.
struct WrongCase {
    const char* name;
    ObstacleType kind;
    WeaponType held;
    WeaponType expected;
};

void PrintTo(const WrongCase& c, std::ostream* os) {
    *os << c.name;
}

class RunnerBotWrongWeaponTest : public RunnerBotTest, public ::testing::WithParamInterface<WrongCase> {};

TEST_P(RunnerBotWrongWeaponTest, AFightBegunWithAWeaponThatNeverClearsSwitchesToOneThatDoes) {
    const WrongCase& c = GetParam();
    RunnerTestStage::Options options;
    options.stages = {Stage{"One", {c.kind}}};
    options.wallEnemies = {{}, {}};
    BuildWithBot(options);
    // The bot looks away until the fight has begun with the wrong weapon.
    bot->SetEnabled(false);
    Manager().OnWeaponBtnPressed(static_cast<int>(c.held), false);
    // The bot stays disabled up to here, so the first tap in its record is the correction itself
    // and not a choice made on the way.
    ASSERT_TRUE(StepUntil([&] { return P().crntState == ActorState::Fight; }, 5));
    bot->SetEnabled(true);
    // Three seconds also cover the wait after a change to a slower weapon, which is up to 1 s from
    // the fist to the hammer at the intervals of 0.5 and 1.5.
    ASSERT_TRUE(StepUntil([&] { return !Obstacles()[0]->IsAlive(); }, 3)) << "the obstacle still stands";
    EXPECT_EQ(P().crntWeaponType, c.expected);
    EXPECT_EQ(P().crntHP, 100) << "switched before anyone struck";
    // One tap put it right (the next may already be the walk on to the goal).
    ASSERT_FALSE(bot->taps().empty());
    EXPECT_EQ(bot->taps()[0].target, WeaponName(c.expected));
    // Checking the number as well rules out a bot that keeps tapping the right weapon while it
    // waits for the swing.
    EXPECT_EQ(TapsOn(WeaponName(c.expected)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerBotWrongWeaponTest,
    ::testing::Values(WrongCase{"HammerOnAGroup", ObstacleType::Group, WeaponType::Hammer, WeaponType::Sword},
                      WrongCase{"SpearOnAGroup", ObstacleType::Group, WeaponType::Spear, WeaponType::Sword},
                      WrongCase{"SwordOnAWall", ObstacleType::Wall, WeaponType::Sword, WeaponType::Hammer},
                      WrongCase{"FistOnAWall", ObstacleType::Wall, WeaponType::Fist, WeaponType::Hammer}),
    [](const ::testing::TestParamInfo<WrongCase>& info) { return std::string(info.param.name); });

// The hit points at the goal, the attack taps they should lead to and the result.
struct BonusCase {
    int hp;
    int taps;
    Result result;
};

void PrintTo(const BonusCase& c, std::ostream* os) {
    *os << c.hp << " hit points";
}

class RunnerBotBonusTest : public RunnerBotTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(RunnerBotBonusTest, TapsTheAttackButtonOnceForEachTargetTheHitPointsPayFor) {
    const BonusCase& c = GetParam();
    RunnerTestStage::Options options;
    options.stages = {Stage{"Empty", {}}};
    BuildWithBot(options);
    // Nothing stands on the way to the goal, so the player arrives with exactly this.
    P().crntHP = c.hp;
    ASSERT_TRUE(PlayToResult());
    // Three figures have to agree: what the bot worked out, what it counted while tapping and what
    // its record lists.
    EXPECT_EQ(bot->bonusCount(), c.taps);
    EXPECT_EQ(bot->attackTaps(), c.taps);
    EXPECT_EQ(TapsOn("Attack"), c.taps);
    EXPECT_EQ(WeaponTaps(), 0) << "the fist walks fastest to the goal, and after it the buttons are gone";
    EXPECT_EQ(Manager().result, c.result);
    EXPECT_EQ(Manager().Record().coin, c.hp);
}

// 46 pays for five targets and 44 for four. With 4 hit points the count is 0, and the bot has to
// wait for the result without touching the attack button.
INSTANTIATE_TEST_SUITE_P(HitPointsAtTheGoal, RunnerBotBonusTest,
                         ::testing::Values(BonusCase{100, 10, Result::Perfect},
                                           BonusCase{46, 5, Result::Great}, BonusCase{44, 4, Result::Clear},
                                           BonusCase{4, 0, Result::Clear}));

TEST_F(RunnerBotTest, TheTitleIsTappedOnThePanelNotOnItsControlAndTheStageStarts) {
    RunnerTestStage::Options options;
    options.title = true;
    BuildWithBot(options);
    // This control lies on the title panel, so a tap that lands on it would open it instead of
    // starting the stage. The listener below counts such taps.
    Button* settings =
        stage->titlePanel->transform().Find("SettingsBtn")->gameObject().GetComponent<Button>();
    int settingsClicks = 0;
    settings->onClick.AddListener([&settingsClicks] { ++settingsClicks; });
    StepSeconds(0.4);
    EXPECT_FALSE(stage->manager->gameObject().activeInHierarchy()) << "the bot waits a moment on the title";
    // The stage manager's object stays inactive under the title, and its becoming active shows
    // that the tap was taken.
    ASSERT_TRUE(StepUntil([&] { return stage->manager->gameObject().activeInHierarchy(); }, 3));
    EXPECT_FALSE(stage->titlePanel->activeInHierarchy());
    EXPECT_EQ(settingsClicks, 0);
    EXPECT_EQ(TapsOn("Title"), 1);
    ASSERT_TRUE(PlayToResult());
    EXPECT_EQ(Manager().result, Result::Perfect);
}

TEST_F(RunnerBotTest, AfterTheResultItLingersThenAsksTheEngineToQuit) {
    BuildWithBot();
    bot->quitWhenDone = true;
    // The checks below bracket this time: no request 1.4 s after the result, but one by 1.6 s.
    bot->lingerSeconds = 1.5f;
    ASSERT_TRUE(PlayToResult());
    EXPECT_FALSE(E().quitRequested());
    StepSeconds(1.4);
    EXPECT_FALSE(E().quitRequested());
    StepSeconds(0.2);
    EXPECT_TRUE(E().quitRequested());
}

TEST_F(RunnerBotTest, AfterAFailureItQuitsAsWellAndKeepsItsHandsOffTheHiddenButtons) {
    RunnerTestStage::Options options;
    options.stages = {Stage{"One", {ObstacleType::Group}}};
    // Only the fist, and it is far too slow to fell three before they strike.
    options.weaponButtons = 1;
    // The first swing comes at once and fells one enemy; the next would come nine seconds later,
    // so two are left to strike.
    options.attackSpd = {9, 9, 9, 9, 9};
    BuildWithBot(options);
    bot->quitWhenDone = true;
    // With a single hit point left, the first blow that lands ends the run.
    P().crntHP = 1;
    ASSERT_TRUE(PlayToResult());
    EXPECT_EQ(Manager().result, Result::Failure);
    // Taken at the result and compared after the wait, so a tap on a button that has since been
    // hidden would show up.
    const size_t tapsAtResult = bot->taps().size();
    // The linger time is left at its default here, so this test expects that default to be shorter
    // than 1.1 s.
    StepSeconds(1.1);
    EXPECT_TRUE(E().quitRequested());
    EXPECT_EQ(bot->taps().size(), tapsAtResult);
}

TEST_F(RunnerBotTest, WithoutTheQuitItStaysOnTheResult) {
    BuildWithBot();
    ASSERT_TRUE(PlayToResult());
    // Twice the linger time used in the quit test, so a request that ignored quitWhenDone would
    // have had time to come.
    StepSeconds(3);
    EXPECT_FALSE(E().quitRequested());
}

// Takes hit points from the player in the frame it touches the goal, after the door has counted the
// rainbow road's targets: a blow that lands in that very frame.
class LateBlow : public Behaviour {
public:
    Ref<StageManager> manager;
    // Ten of 100 hit points are worth exactly one target.
    int amount = 10;
    bool dealt = false;
    void Update() override {
        Player* p = manager ? manager->player.Get() : nullptr;
        // The goal remains the player's current obstacle after the first frame, so the flag is
        // what keeps the blow to a single one.
        if (!dealt && p && p->crntObstacle && &p->crntObstacle->gameObject() == manager->goal.Get()) {
            p->crntHP -= amount;
            dealt = true;
        }
    }
};

TEST_F(RunnerBotTest, WhenTheRoadWaitsForMoreTapsThanItCountedItTapsOnceMore) {
    RunnerTestStage::Options options;
    options.stages = {Stage{"Empty", {}}};
    BuildWithBot(options);
    LateBlow& blow = SceneObject::Create("LateBlow").AddComponent<LateBlow>();
    blow.manager = stage->manager;
    ASSERT_TRUE(PlayToResult());
    ASSERT_TRUE(blow.dealt);
    // The door counted 100 hit points and made it ten targets; the bot sees the 90 left after the
    // blow and plans nine taps. It has to notice that the road is still waiting and add the tenth.
    EXPECT_EQ(bot->bonusCount(), 9) << "counted after the blow";
    EXPECT_EQ(TapsOn("Attack"), 10) << "the road took ten, as the door had counted";
    EXPECT_EQ(Manager().result, Result::Perfect);
    EXPECT_TRUE(log.Contains("still waits for a tap"));
}

class RunnerBotSeedTest : public RunnerBotTest {
protected:
    // With every weapon the bot fells each obstacle before anyone strikes. With the fist alone the
    // fights last, and when the enemies strike (their first blows, the archers' aim: all drawn from
    // the seed) decides how many hit points reach the goal.
    RunRecord RunWithSeed(uint32_t seed, bool fistOnly) {
        // The seed goes in when the engine starts, before the stage exists, so everything drawn
        // while building and playing follows from it.
        Fresh(seed);
        RunnerTestStage::Options options;
        if (fistOnly) {
            options.stages = {Stage{"Long", {ObstacleType::GroupS, ObstacleType::Group}}};
            options.groupEnemies = {{EnemyType::Archer}, {}, {EnemyType::Warrior}, {EnemyType::Archer}};
            options.weaponButtons = 1;
            // A slow fist draws the fight out, which gives the enemies time to strike and the seed
            // something to decide.
            options.attackSpd = {1.2f, 1, 1, 1, 1};
        } else {
            options.stages = {
                Stage{"Mixed", {ObstacleType::GroupS, ObstacleType::Wall, ObstacleType::Group}}};
            options.groupEnemies = {{EnemyType::Archer}, {}, {EnemyType::Warrior}};
            options.wallEnemies = {{EnemyType::Archer}, {}};
        }
        BuildWithBot(options);
        RunRecord record;
        // The return value is left aside: a run that timed out gives a record without a result,
        // which the same-seed test asserts against.
        PlayToResult();
        // Copied, because the bot disappears with the next Fresh while the record is still needed.
        record.taps = bot->taps();
        record.result = Manager().result;
        record.hpAtGoal = hpAtGoal;
        record.framesToResult = framesPlayed;
        return record;
    }
};

TEST_F(RunnerBotSeedTest, TwoRunsWithOneSeedAreTheSame) {
    for (bool fistOnly : {false, true}) {
        const RunRecord first = RunWithSeed(11, fistOnly);
        const RunRecord second = RunWithSeed(11, fistOnly);
        // Two runs that had both failed to finish could compare equal too, so the first must have
        // a result and some taps before the comparison means anything.
        ASSERT_TRUE(first.result.has_value());
        EXPECT_FALSE(first.taps.empty());
        EXPECT_EQ(first, second) << (fistOnly ? "with the fist alone" : "with every weapon");
    }
}

TEST_F(RunnerBotSeedTest, TheSeedShapesALongFight) {
    const RunRecord first = RunWithSeed(11, true);
    bool differs = false;
    // One differing seed is enough. Several are tried because another seed may happen to lead to
    // the same record.
    for (uint32_t seed : {12u, 13u, 14u, 15u, 16u}) {
        // Once a difference is found, the short-circuit skips the remaining runs.
        differs = differs || !(RunWithSeed(seed, true) == first);
    }
    EXPECT_TRUE(differs) << "the same-seed check would see nothing if nothing were drawn";
}

} // namespace
} // namespace pelto
